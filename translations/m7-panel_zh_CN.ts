<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AlarmListModel</name>
    <message>
        <location filename="../src/ui/alarms/alarm_list_model.cpp" line="+61"/>
        <source>Alarm</source>
        <translation>报警</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>State</source>
        <translation>状态</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Rose</source>
        <translation>出现时间</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Active for</source>
        <translation>已持续</translation>
    </message>
</context>
<context>
    <name>AlarmMenuEntry</name>
    <message>
        <location filename="../src/ui/alarms/alarm_menu_entry.cpp" line="+17"/>
        <source>Alarms…</source>
        <translation>报警…</translation>
    </message>
    <message numerus="yes">
        <location line="+0"/>
        <source>Alarms… (%n unacknowledged)</source>
        <translation>
            <numerusform>报警…（%n 个未确认）</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>AlarmText</name>
    <message>
        <location filename="../src/ui/alarms/alarm_text.cpp" line="+23"/>
        <source>Communication lost</source>
        <translation>通讯中断</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Normal</source>
        <translation>正常</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Active, unacknowledged</source>
        <translation>报警中，未确认</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Active, acknowledged</source>
        <translation>报警中，已确认</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Cleared, unacknowledged</source>
        <translation>已消除，未确认</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1; chattering</source>
        <translation>%1；频繁报警</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1 s</source>
        <translation>%1 秒</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 min %2 s</source>
        <translation>%1 分 %2 秒</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1 h %2 min</source>
        <translation>%1 小时 %2 分</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 d %2 h</source>
        <translation>%1 天 %2 小时</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Command</source>
        <translation>命令</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Line</source>
        <translation>线路</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Panel</source>
        <translation>面板</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>Raised (shelved)</source>
        <translation>出现（已搁置）</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Raised</source>
        <translation>出现</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Cleared (shelved)</source>
        <translation>消除（已搁置）</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Cleared</source>
        <translation>消除</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Acknowledged, %1 after it rose</source>
        <translation>已确认，距出现 %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Began to chatter: rose 3 times within a minute; its rises are counted once a minute from now</source>
        <translation>开始频繁报警：一分钟内出现 3 次；此后每分钟记录一次出现次数</translation>
    </message>
    <message numerus="yes">
        <location line="+3"/>
        <source>Chattering: rose %n time(s) in %1</source>
        <translation>
            <numerusform>频繁报警：%1 内出现 %n 次</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+3"/>
        <source>Stopped chattering; rose %n more time(s)</source>
        <translation>
            <numerusform>不再频繁报警；又出现 %n 次</numerusform>
        </translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Shelved for %1: %2</source>
        <translation>搁置 %1：%2</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Unshelved</source>
        <translation>取消搁置</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Shelving ended</source>
        <translation>搁置到期</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>%1: echo matched</source>
        <translation>%1：回显一致</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1: the echo differed from the write</source>
        <translation>%1：回显与写入不一致</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1: refused by the controller (exception %2)</source>
        <translation>%1：控制器拒绝（异常 %2）</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1: given up, no echo</source>
        <translation>%1：无回显，已放弃</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1: not sent</source>
        <translation>%1：未发送</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Port opened: %1</source>
        <translation>串口已打开：%1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Port closed</source>
        <translation>串口已关闭</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Device lost</source>
        <translation>设备丢失</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Port reopened: %1</source>
        <translation>串口已重新打开：%1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Polling switched on</source>
        <translation>轮询已开启</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Polling switched off</source>
        <translation>轮询已关闭</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Panel started</source>
        <translation>面板启动</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Panel ended</source>
        <translation>面板退出</translation>
    </message>
</context>
<context>
    <name>AlarmsWindow</name>
    <message>
        <location filename="../src/ui/alarms/alarms_window.cpp" line="+26"/>
        <source>Alarms</source>
        <translation>报警</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>Alarms awaiting the operator, the latest first</source>
        <translation>待处理的报警（最新的在前）</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>&amp;Acknowledge</source>
        <translation>确认(&amp;A)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Acknowledge a&amp;ll visible</source>
        <translation>确认全部所列报警(&amp;L)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Shelve…</source>
        <translation>搁置(&amp;S)…</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Unshelve</source>
        <translation>取消搁置(&amp;U)</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Acknowledging as %1</source>
        <translation>确认人：%1</translation>
    </message>
    <message>
        <location line="+57"/>
        <source>%1 until %2 by %3: %4</source>
        <translation>%1 至 %2（%3：%4）</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Shelved (not listed until the shelving ends): %1</source>
        <translation>已搁置（搁置结束前不列出）：%1</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>The journal is kept in memory for this run only, and is gone when the panel ends (at most the newest %1 entries).</source>
        <translation>日志仅在本次运行期间保存在内存中，面板退出后即消失（最多保留最新的 %1 条）。</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>History recording is off: the journal is kept in memory for this run only (at most the newest %1 entries), and the alarms&apos; states are not kept for the next run.</source>
        <translation>历史记录已关闭：日志仅在本次运行期间保存在内存中（最多保留最新的 %1 条），报警状态不会保留到下次运行。</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1 The journal goes on in memory and is written to the store once it can be.</source>
        <translation>%1 日志继续保存在内存中，待存储可用时再写入。</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The journal, the alarms&apos; states, acknowledgements and shelving are kept in the history store %1.</source>
        <translation>日志、报警状态、确认和搁置都保存在历史存储 %1 中。</translation>
    </message>
</context>
<context>
    <name>CountersTable</name>
    <message>
        <location filename="../src/ui/diagnostics/counters_table.cpp" line="+57"/>
        <source>Since start</source>
        <translation>程序启动以来</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Since opened</source>
        <translation>串口打开以来</translation>
    </message>
</context>
<context>
    <name>DiagnosticsWindow</name>
    <message>
        <location filename="../src/ui/diagnostics/diagnostics_window.cpp" line="+53"/>
        <source>Diagnostics</source>
        <translation>诊断</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Line</source>
        <translation>通讯线路</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Port</source>
        <translation>端口</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Baud rate</source>
        <translation>波特率</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Format</source>
        <translation>数据格式</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Address</source>
        <translation>从站地址</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>State</source>
        <translation>状态</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Block %1 (%2-%3)</source>
        <translation>数据块 %1（%2-%3）</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Publishing</source>
        <translation>发布</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Counters</source>
        <translation>计数</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Response times</source>
        <translation>响应时间</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Traffic</source>
        <translation>报文</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Pause</source>
        <translation>暂停</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Errors only</source>
        <translation>仅显示错误</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Save…</source>
        <translation>保存…</translation>
    </message>
    <message>
        <location line="+62"/>
        <source>open</source>
        <translation>已打开</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>closed</source>
        <translation>已关闭</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>Save traffic log</source>
        <translation>保存报文记录</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Text files (*.txt);;All files (*)</source>
        <translation>文本文件 (*.txt);;所有文件 (*)</translation>
    </message>
</context>
<context>
    <name>ExportCommand</name>
    <message>
        <location filename="../src/ui/history/export_command.cpp" line="+86"/>
        <source>unexpected argument: %1</source>
        <translation>多余的参数：%1</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1 is missing (a date and time such as 2026-12-01T00:00)</source>
        <translation>缺少 %1（日期和时间，例如 2026-12-01T00:00）</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 %2 is not a date and time such as 2026-12-01T00:00</source>
        <translation>%1 %2 不是日期和时间（例如 2026-12-01T00:00）</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>--from must come before --to</source>
        <translation>--from 必须早于 --to</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>--line %1 is not PORT:ADDRESS (such as /dev/ttyUSB0:1)</source>
        <translation>--line %1 不是“端口:地址”的形式（例如 /dev/ttyUSB0:1）</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>the store holds no line %1:%2 (it holds: %3)</source>
        <translation>历史存储中没有线路 %1:%2（现有：%3）</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>answers of several lines in this range: choose one with --line (%1)</source>
        <translation>此时间范围内有多条线路的应答：请用 --line 选择其一（%1）</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>cannot write the standard output: %1</source>
        <translation>无法写入标准输出：%1</translation>
    </message>
</context>
<context>
    <name>FileSave</name>
    <message>
        <location filename="../src/ui/saving/file_save.cpp" line="+55"/>
        <source>the system took no more bytes</source>
        <translation>系统不再接收更多字节</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Could not write %1: %2</source>
        <translation>无法写入 %1：%2</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>it is a folder</source>
        <translation>这是一个文件夹</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>it is not a regular file</source>
        <translation>这不是普通文件</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>it is not writable</source>
        <translation>该文件不可写</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>the folder %1 does not exist</source>
        <translation>文件夹 %1 不存在</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1 is not a folder</source>
        <translation>%1 不是文件夹</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>the folder %1 is not writable</source>
        <translation>文件夹 %1 不可写</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>cannot create a file in %1: %2</source>
        <translation>无法在 %1 中创建文件：%2</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>the writing stopped before the end</source>
        <translation>写入未完成即已停止</translation>
    </message>
</context>
<context>
    <name>HistoryBar</name>
    <message>
        <location filename="../src/ui/history/history_bar.cpp" line="+27"/>
        <source>Record history</source>
        <translation>记录历史数据</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Keep every answer in the history store on disk</source>
        <translation>将每个应答保存到磁盘上的历史存储中</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Folder…</source>
        <translation>文件夹…</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Record into a store in another folder</source>
        <translation>记录到另一个文件夹中的历史存储</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>The panel was started with --no-history</source>
        <translation>面板以 --no-history 启动</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>%1 MB on disk</source>
        <translation>磁盘占用 %1 MB</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>, back to %1</source>
        <translation>，最早至 %1</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Not recording.</source>
        <translation>未记录。</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Not recording: started with --no-history.</source>
        <translation>未记录：以 --no-history 启动。</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Opening the store…</source>
        <translation>正在打开历史存储…</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Recording.</source>
        <translation>正在记录。</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Recording stopped: %1</source>
        <translation>记录已停止：%1</translation>
    </message>
    <message numerus="yes">
        <location line="+10"/>
        <source>%n answer(s) could not be kept.</source>
        <translation>
            <numerusform>%n 个应答未能保存。</numerusform>
        </translation>
    </message>
    <message>
        <location line="+9"/>
        <source>History folder</source>
        <translation>历史数据文件夹</translation>
    </message>
</context>
<context>
    <name>HistoryExport</name>
    <message>
        <location filename="../src/ui/history/history_export_dialog.cpp" line="+17"/>
        <source>Exporting %1…</source>
        <translation>正在导出 %1…</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+14"/>
        <source>Export CSV</source>
        <translation>导出 CSV</translation>
    </message>
</context>
<context>
    <name>HistoryText</name>
    <message>
        <location filename="../src/ui/history/history_text.cpp" line="+4"/>
        <source>The file found there was set aside as %1 and a new store started.</source>
        <translation>原有文件已改名保留为 %1，并已新建历史存储。</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>There is no history store at %1.</source>
        <translation>%1 处没有历史存储。</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The folder of the history store cannot be made: %1.</source>
        <translation>无法创建历史存储的文件夹：%1。</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The history store cannot be written: %1.</source>
        <translation>无法写入历史存储：%1。</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The disk of the history store %1 is full.</source>
        <translation>历史存储 %1 所在的磁盘已满。</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Another program holds the history store %1 locked.</source>
        <translation>另一个程序锁定了历史存储 %1。</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 is not a history store of this panel.</source>
        <translation>%1 不是本面板的历史存储。</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The history store %1 is damaged.</source>
        <translation>历史存储 %1 已损坏。</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The history store %1 was written by a newer version of the panel (%2); it is left as it is.</source>
        <translation>历史存储 %1 由较新版本的面板写入（%2），保持原样不动。</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The history store %1 cannot be read or written: %2.</source>
        <translation>无法读写历史存储 %1：%2。</translation>
    </message>
</context>
<context>
    <name>InstrumentTips</name>
    <message>
        <location filename="../src/ui/instrument_tips.cpp" line="+53"/>
        <source>Register %1, bit %2 (block %3)</source>
        <translation>寄存器 %1，位 %2（数据块 %3）</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Register %1 (block %2)</source>
        <translation>寄存器 %1（数据块 %2）</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Alarm %1</source>
        <translation>警报 %1</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>on</source>
        <translation>触发</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>off</source>
        <translation>未触发</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
</context>
<context>
    <name>JournalCsv</name>
    <message>
        <location filename="../src/ui/alarms/journal_csv.cpp" line="+59"/>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Time (ms since 1970 UTC)</source>
        <translation>时间（自 1970 年起的毫秒数，UTC）</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Number</source>
        <translation>序号</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Event</source>
        <translation>事件</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>What happened</source>
        <translation>发生了什么</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>State after</source>
        <translation>之后的状态</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Duration (ms)</source>
        <translation>持续时间（毫秒）</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>User</source>
        <translation>用户</translation>
    </message>
</context>
<context>
    <name>JournalModel</name>
    <message>
        <location filename="../src/ui/alarms/journal_model.cpp" line="+60"/>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>What happened</source>
        <translation>发生了什么</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>State after</source>
        <translation>之后的状态</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Duration</source>
        <translation>持续时间</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>User</source>
        <translation>用户</translation>
    </message>
</context>
<context>
    <name>JournalPanel</name>
    <message>
        <location filename="../src/ui/alarms/journal_panel.cpp" line="+70"/>
        <source>All alarms and events</source>
        <translation>全部报警和事件</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>All kinds</source>
        <translation>全部类别</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Alarms</source>
        <translation>报警</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Commands</source>
        <translation>命令</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Line and panel</source>
        <translation>线路和面板</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>From</source>
        <translation>从</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>to</source>
        <translation>到</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Export CSV…</source>
        <translation>导出 CSV…</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Writes the entries that pass the filters, oldest first</source>
        <translation>按时间先后写出符合筛选条件的条目</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>An alarm&apos;s time is that of the answer that showed the change: accurate to its block&apos;s poll period, 3 s.</source>
        <translation>报警时间取自显示该变化的应答：精度为其数据块的轮询周期，3 秒。</translation>
    </message>
    <message>
        <location line="+37"/>
        <source>Export the journal</source>
        <translation>导出日志</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Comma-separated values (*.csv)</source>
        <translation>逗号分隔值 (*.csv)</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Exporting to %1…</source>
        <translation>正在导出到 %1…</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>Exported this run&apos;s entries to %1; the earlier ones are missing: %2</source>
        <translation>已将本次运行的条目导出到 %1；更早的条目缺失：%2</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Exported to %1.</source>
        <translation>已导出到 %1。</translation>
    </message>
</context>
<context>
    <name>LineText</name>
    <message>
        <location filename="../src/ui/diagnostics/line_text.cpp" line="+29"/>
        <source>out</source>
        <translation>发送</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>in</source>
        <translation>接收</translation>
    </message>
    <message>
        <location line="+16"/>
        <source> ... (%1 bytes in all)</source>
        <translation> ...（共 %1 字节）</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>read block %1 (registers %2-%3) from address %4</source>
        <translation>读数据块 %1（寄存器 %2-%3），从站地址 %4</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>not sent, refused: %1</source>
        <translation>未发送，被拒绝：%1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>not sent, port closed: %1</source>
        <translation>未发送，串口已关闭：%1</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>not a block answer: function %1, byte count %2</source>
        <translation>不是数据块应答：功能码 %1，字节数 %2</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>too short: %1 of %2 bytes</source>
        <translation>报文过短：%1 字节，应为 %2 字节</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>too long: %1 bytes, no block answer in front</source>
        <translation>报文过长：%1 字节，开头不是数据块应答</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1; nothing asked</source>
        <translation>%1；未曾发出请求</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>; %1 bytes after it ignored</source>
        <translation>；其后的 %1 字节已忽略</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>taken as the echo of a command that was not sent</source>
        <translation>视为一条未发送命令的回显</translation>
    </message>
    <message>
        <location line="-76"/>
        <source>write %1 at address %2</source>
        <translation>写 %1，从站地址 %2</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>answer from address %1, asked %2; stored as block %3: %4</source>
        <translation>来自从站地址 %1 的应答（请求的是 %2）；已存为数据块 %3：%4</translation>
    </message>
    <message>
        <location line="+36"/>
        <source>good answer, block %1, %2 ms: %3</source>
        <translation>正确应答，数据块 %1，%2 ms：%3</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>good answer, block %1: %2; nothing asked</source>
        <translation>正确应答，数据块 %1：%2；未曾发出请求</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>echo matches: %1, %2 ms</source>
        <translation>回显一致：%1，%2 ms</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>taken as the echo; differs from the write: %1</source>
        <translation>视为回显；与写入内容不一致：%1</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>exception %1 %2 (function %3)</source>
        <translation>异常码 %1 %2（功能码 %3）</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1; ends the command</source>
        <translation>%1；命令结束</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>CRC mismatch: received %1 %2, computed %3 %4</source>
        <translation>CRC 校验错误：收到 %1 %2，计算值 %3 %4</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>no answer to: %1</source>
        <translation>无应答：%1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>command given up: it was never sent</source>
        <translation>命令已放弃：始终未能发送</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>command given up: no echo to: %1</source>
        <translation>命令已放弃，无回显：%1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>port opened: %1</source>
        <translation>串口已打开：%1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>port reopened: %1</source>
        <translation>串口已重新打开：%1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>port closed</source>
        <translation>串口已关闭</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+105"/>
        <source>device lost</source>
        <translation>设备丢失</translation>
    </message>
    <message>
        <location line="-103"/>
        <source>history not recorded: %1</source>
        <translation>历史数据未记录：%1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>history recorded again: %1</source>
        <translation>历史数据恢复记录：%1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>opening failed: %1</source>
        <translation>打开失败：%1</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>illegal function</source>
        <translation>非法功能</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>illegal data address</source>
        <translation>非法数据地址</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>illegal data value</source>
        <translation>非法数据值</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>server device failure</source>
        <translation>从站设备故障</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>acknowledge</source>
        <translation>确认</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>server device busy</source>
        <translation>从站设备忙</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>memory parity error</source>
        <translation>存储奇偶校验错误</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>gateway path unavailable</source>
        <translation>网关路径不可用</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>gateway target failed to respond</source>
        <translation>网关目标设备无响应</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Read requests</source>
        <translation>读请求</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Write requests</source>
        <translation>写请求</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Requests not sent</source>
        <translation>未发送的请求</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Good answers</source>
        <translation>正确应答</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Echoes matching</source>
        <translation>回显一致</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Echoes differing</source>
        <translation>回显不一致</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Exception responses</source>
        <translation>异常响应</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Answers from other address</source>
        <translation>其他从站地址的应答</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Not a block answer</source>
        <translation>非数据块应答</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Too short</source>
        <translation>报文过短</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Too long</source>
        <translation>报文过长</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>CRC mismatches</source>
        <translation>CRC 校验错误</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Unanswered requests</source>
        <translation>无应答的请求</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Commands given up</source>
        <translation>已放弃的命令</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Port opened</source>
        <translation>串口打开</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Port closed</source>
        <translation>串口关闭</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Device lost</source>
        <translation>设备丢失</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Port reopened</source>
        <translation>串口重新打开</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>History not recorded</source>
        <translation>历史数据未记录</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>History recorded again</source>
        <translation>历史数据恢复记录</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Opening failed</source>
        <translation>打开失败</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>no answer</source>
        <translation>无应答</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>exception %1</source>
        <translation>异常码 %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>CRC mismatch</source>
        <translation>CRC 校验错误</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>too short</source>
        <translation>报文过短</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>too long</source>
        <translation>报文过长</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>not a block answer</source>
        <translation>非数据块应答</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>answer from another address</source>
        <translation>其他从站地址的应答</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>echo differs</source>
        <translation>回显不一致</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>command given up</source>
        <translation>命令已放弃</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>request not sent</source>
        <translation>请求未发送</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>opening failed</source>
        <translation>打开失败</translation>
    </message>
    <message>
        <location line="+8"/>
        <location line="+3"/>
        <source>%1 s</source>
        <translation>%1 秒</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 min</source>
        <translation>%1 分钟</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>last good answer %1 ago</source>
        <translation>上次正确应答于 %1前</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>no good answer yet</source>
        <translation>尚无正确应答</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>last failure: %1, %2 ago</source>
        <translation>上次故障：%1，%2前</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>no failure</source>
        <translation>无故障</translation>
    </message>
</context>
<context>
    <name>OpenFailure</name>
    <message>
        <location filename="../src/ui/open_failure.cpp" line="+23"/>
        <source>%1 does not exist; no serial device is present.</source>
        <translation>%1 不存在；当前没有任何串口设备。</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 does not exist; serial devices present: %2.</source>
        <translation>%1 不存在；当前可用的串口设备：%2。</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Permission denied for %1: add the user to the dialout group, then log in again.</source>
        <translation>无权访问 %1：请将用户加入 dialout 组，然后重新登录。</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Permission denied for %1.</source>
        <translation>无权访问 %1。</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 is held by another program: %2.</source>
        <translation>%1 已被其他程序占用：%2。</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 is held by another program.</source>
        <translation>%1 已被其他程序占用。</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 is not a serial device.</source>
        <translation>%1 不是串口设备。</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The port is already open.</source>
        <translation>串口已经打开。</translation>
    </message>
    <message>
        <location line="+4"/>
        <location line="+9"/>
        <source>The port could not be opened: %1.</source>
        <translation>无法打开串口：%1。</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The port could not be opened.</source>
        <translation>无法打开串口。</translation>
    </message>
</context>
<context>
    <name>PanelApplication</name>
    <message>
        <location filename="../src/ui/panel_application.cpp" line="+16"/>
        <source>Unknown error</source>
        <translation>未知错误</translation>
    </message>
</context>
<context>
    <name>PanelPublishing</name>
    <message>
        <location filename="../src/ui/publishing/panel_publishing.cpp" line="+50"/>
        <source>No keyring: the password is asked for at each start.</source>
        <translation>没有密钥环：每次启动时询问密码。</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>No keyring: the password is kept until the panel ends and asked for at the next start.</source>
        <translation>没有密钥环：密码保留到面板退出，下次启动时再询问。</translation>
    </message>
</context>
<context>
    <name>Publishing</name>
    <message>
        <location filename="../src/publish/connection_check.cpp" line="+58"/>
        <source>The broker accepted the connection (MQTT 3.1.1).</source>
        <translation>代理服务器接受了连接（MQTT 3.1.1）。</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The broker accepted the connection.</source>
        <translation>代理服务器接受了连接。</translation>
    </message>
    <message>
        <location filename="../src/publish/connection_failure.cpp" line="+29"/>
        <source>The broker refused the user name or password.</source>
        <translation>代理服务器拒绝了用户名或密码。</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The broker refused the connection: not authorised (check the user name and password).</source>
        <translation>代理服务器拒绝了连接：未授权（请检查用户名和密码）。</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The broker refused the client id.</source>
        <translation>代理服务器拒绝了客户端标识。</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The broker does not speak MQTT 5: using MQTT 3.1.1.</source>
        <translation>代理服务器不支持 MQTT 5：改用 MQTT 3.1.1。</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The broker refused the connection: this client is banned.</source>
        <translation>代理服务器拒绝了连接：此客户端已被禁止。</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The broker refused the connection: %1.</source>
        <translation>代理服务器拒绝了连接：%1。</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>The CA file cannot be read or holds no certificate.</source>
        <translation>无法读取 CA 文件，或其中没有证书。</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The client certificate or its key cannot be used.</source>
        <translation>客户端证书或其密钥无法使用。</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The broker&apos;s certificate is not for %1.</source>
        <translation>代理服务器的证书不属于 %1。</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The broker&apos;s certificate is not trusted: it is not signed by the CA file&apos;s authority (or the system&apos;s), or it has expired.</source>
        <translation>代理服务器的证书不受信任：它不是由 CA 文件（或系统）的证书颁发机构签发的，或已过期。</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>%1 does not offer TLS: turn TLS off or use the broker&apos;s TLS port.</source>
        <translation>%1 不提供 TLS：请关闭 TLS，或使用代理服务器的 TLS 端口。</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The TLS connection to %1 failed.</source>
        <translation>与 %1 的 TLS 连接失败。</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>%1 refused the connection: no broker listens there.</source>
        <translation>%1 拒绝了连接：那里没有代理服务器在监听。</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1 cannot be reached: %2.</source>
        <translation>无法到达 %1：%2。</translation>
    </message>
    <message>
        <location line="+3"/>
        <location line="+49"/>
        <source>The connection to %1 failed: %2.</source>
        <translation>与 %1 的连接失败：%2。</translation>
    </message>
    <message>
        <location line="-40"/>
        <source>Unknown host %1: %2.</source>
        <translation>未知主机 %1：%2。</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>%1 did not answer the connection in time.</source>
        <translation>%1 未及时响应连接。</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1 cannot be reached: no answer in time.</source>
        <translation>无法到达 %1：未及时应答。</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The broker ended the connection: %1.</source>
        <translation>代理服务器结束了连接：%1。</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The connection to the broker was lost.</source>
        <translation>与代理服务器的连接已断开。</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1 closed the connection before accepting it: does it expect TLS?</source>
        <translation>%1 在接受连接之前关闭了连接：它是否要求 TLS？</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>The broker refused the %1 message as too large (%2 bytes).</source>
        <translation>代理服务器以过大为由拒绝了 %1 消息（%2 字节）。</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The broker refused the %1 message: %2.</source>
        <translation>代理服务器拒绝了 %1 消息：%2。</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The %1 message (%2 bytes) is larger than the broker accepts.</source>
        <translation>%1 消息（%2 字节）超过了代理服务器接受的大小。</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The %1 message could not be sent: %2.</source>
        <translation>无法发送 %1 消息：%2。</translation>
    </message>
    <message>
        <location filename="../src/publish/publish_command_line.cpp" line="+19"/>
        <source>The broker address has a [ without its ].</source>
        <translation>代理服务器地址中有 [ 而没有对应的 ]。</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The broker address has text after its ].</source>
        <translation>代理服务器地址在 ] 之后还有文字。</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>The broker address has no host.</source>
        <translation>代理服务器地址中没有主机。</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>The broker port must be a number from 1 to 65535.</source>
        <translation>代理服务器端口必须是 1 到 65535 之间的数字。</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>The broker address must start with mqtt:// or mqtts://.</source>
        <translation>代理服务器地址必须以 mqtt:// 或 mqtts:// 开头。</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The broker address must not carry a user name or password: give them in a file with --publish-credentials.</source>
        <translation>代理服务器地址中不能带用户名或密码：请用 --publish-credentials 在文件中提供。</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>The credentials file %1 cannot be read: %2.</source>
        <translation>无法读取凭据文件 %1：%2。</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The credentials file %1 is not a regular file.</source>
        <translation>凭据文件 %1 不是普通文件。</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The credentials file %1 belongs to another user; it must be this user&apos;s own.</source>
        <translation>凭据文件 %1 属于其他用户；它必须属于当前用户。</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>The credentials file %1 may be read by others (mode %2): make it readable by its owner alone (chmod 600).</source>
        <translation>凭据文件 %1 可被他人读取（权限 %2）：请设为仅所有者可读（chmod 600）。</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>The credentials file %1 must hold the user name on its first line and the password on its second.</source>
        <translation>凭据文件 %1 的第一行必须是用户名，第二行必须是密码。</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>%1 needs a value.</source>
        <translation>%1 需要一个值。</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>--publish-ca and --publish-credentials need --publish.</source>
        <translation>--publish-ca 和 --publish-credentials 需要与 --publish 一起使用。</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Broker: %1</source>
        <translation>代理服务器：%1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>CA file: %1</source>
        <translation>CA 文件：%1</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>User name and password from %1</source>
        <translation>用户名和密码来自 %1</translation>
    </message>
    <message>
        <location filename="../src/publish/publish_settings.cpp" line="+15"/>
        <source>The %1 %2 cannot be read: %3.</source>
        <translation>无法读取%1 %2：%3。</translation>
    </message>
    <message>
        <location line="+32"/>
        <source>The topic prefix is empty.</source>
        <translation>主题前缀为空。</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The topic prefix must not contain + or #: they are wildcards for subscribers, not allowed in a topic that is published.</source>
        <translation>主题前缀不能包含 + 或 #：它们是订阅者使用的通配符，不允许出现在发布的主题中。</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The topic prefix must not contain a null character.</source>
        <translation>主题前缀不能包含空字符。</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The topic prefix must not start with $: such topics belong to the broker.</source>
        <translation>主题前缀不能以 $ 开头：此类主题属于代理服务器。</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The topic prefix has an empty level (a / at its start or end, or //).</source>
        <translation>主题前缀中有空的层级（开头或结尾有 /，或有 //）。</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The topic prefix is too long.</source>
        <translation>主题前缀太长。</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>No broker host is set.</source>
        <translation>未设置代理服务器主机。</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The broker port must be between 1 and 65535.</source>
        <translation>代理服务器端口必须在 1 到 65535 之间。</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>A client certificate needs its key file, and a key file its certificate.</source>
        <translation>客户端证书需要其密钥文件，密钥文件也需要其证书。</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>CA file</source>
        <translation>CA 文件</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>client certificate</source>
        <translation>客户端证书</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>client key</source>
        <translation>客户端密钥</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>A password is set without a user name.</source>
        <translation>设置了密码但没有用户名。</translation>
    </message>
    <message>
        <location filename="../src/publish/publisher_status.cpp" line="+8"/>
        <source>off</source>
        <translation>关闭</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>connecting</source>
        <translation>正在连接</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>connected</source>
        <translation>已连接</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>broker away, retrying</source>
        <translation>代理服务器不可用，正在重试</translation>
    </message>
</context>
<context>
    <name>PublishingWindow</name>
    <message>
        <location filename="../src/ui/publishing/publishing_summary.cpp" line="+9"/>
        <source>%1; %2 published, %3 queued, %4 dropped</source>
        <translation>%1；已发布 %2，排队 %3，丢弃 %4</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>; last error: %1</source>
        <translation>；最近的错误：%1</translation>
    </message>
    <message>
        <location line="+9"/>
        <location filename="../src/ui/publishing/publishing_window.cpp" line="+47"/>
        <source>Publishing</source>
        <translation>发布</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Password for %1 at %2:%3 (no keyring on this desktop):</source>
        <translation>%2:%3 上 %1 的密码（此桌面没有密钥环）：</translation>
    </message>
    <message>
        <location filename="../src/ui/publishing/publishing_window.cpp" line="+28"/>
        <source>Browse…</source>
        <translation>浏览…</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Broker</source>
        <translation>代理服务器</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Publish to an MQTT broker</source>
        <translation>发布到 MQTT 代理服务器</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Host</source>
        <translation>主机</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Port</source>
        <translation>端口</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>TLS (the broker&apos;s certificate is verified)</source>
        <translation>TLS（验证代理服务器的证书）</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>CA file</source>
        <translation>CA 文件</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>the system&apos;s certificate authorities</source>
        <translation>系统的证书颁发机构</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Client certificate</source>
        <translation>客户端证书</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Client key</source>
        <translation>客户端密钥</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>User name</source>
        <translation>用户名</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+38"/>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <location line="-36"/>
        <source>Topic prefix</source>
        <translation>主题前缀</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Client id</source>
        <translation>客户端标识</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Home Assistant discovery</source>
        <translation>Home Assistant 自动发现</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Test connection</source>
        <translation>测试连接</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>Publisher</source>
        <translation>发布器</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Command line</source>
        <translation>命令行</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>State</source>
        <translation>状态</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Last error</source>
        <translation>最近的错误</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Messages</source>
        <translation>消息</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>nothing set</source>
        <translation>未设置</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>refused: %1</source>
        <translation>已拒绝：%1</translation>
    </message>
    <message>
        <location line="+49"/>
        <source>Publishing to %1:%2 under %3.</source>
        <translation>正在发布到 %1:%2，主题前缀 %3。</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Publishing is off.</source>
        <translation>发布已关闭。</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Connecting to %1:%2…</source>
        <translation>正在连接 %1:%2…</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>%1 (next attempt within %2 s)</source>
        <translation>%1（%2 秒内再次尝试）</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>none</source>
        <translation>无</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 published, %2 queued, %3 dropped</source>
        <translation>已发布 %1，排队 %2，丢弃 %3</translation>
    </message>
</context>
<context>
    <name>QualityText</name>
    <message>
        <location filename="../src/ui/quantities/quality_text.cpp" line="+25"/>
        <source>%1 s</source>
        <translation>%1 秒</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1 min %2 s</source>
        <translation>%1 分 %2 秒</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1 h %2 min</source>
        <translation>%1 小时 %2 分</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 d %2 h</source>
        <translation>%1 天 %2 小时</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>%1, %2 ago</source>
        <translation>%1，%2前</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>good: %1</source>
        <translation>正常：%1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>stale: %1</source>
        <translation>过时：%1</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>no answer yet</source>
        <translation>尚无应答</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Last good answer %1</source>
        <translation>上次正确应答：%1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Stale: last good answer %1</source>
        <translation>数值过时；上次正确应答：%1</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>No answer yet</source>
        <translation>尚无应答</translation>
    </message>
</context>
<context>
    <name>QuantityText</name>
    <message>
        <location filename="../src/ui/quantities/quantity_text.cpp" line="+14"/>
        <source>setpoint</source>
        <translation>设定值</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>run/stop</source>
        <translation>启停</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>input</source>
        <translation>输入量</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>output</source>
        <translation>输出量</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>temperature</source>
        <translation>温度</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>alarms</source>
        <translation>报警</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>gauge top</source>
        <translation>表头上限</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>current R</source>
        <translation>R 相电流</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>current S</source>
        <translation>S 相电流</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>current T</source>
        <translation>T 相电流</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>voltage</source>
        <translation>电压</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>running</source>
        <translation>运行中</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>stopped</source>
        <translation>已停止</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>no alarms</source>
        <translation>无报警</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>alarms %1</source>
        <translation>报警 %1</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>register %1 = %2</source>
        <translation>寄存器 %1 = %2</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>run</source>
        <translation>运行</translation>
    </message>
</context>
<context>
    <name>ResponseTimesTable</name>
    <message>
        <location filename="../src/ui/diagnostics/counters_table.cpp" line="+16"/>
        <source>Last</source>
        <translation>最近一次</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Median</source>
        <translation>中位数</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>95th percentile</source>
        <translation>95 百分位</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Maximum</source>
        <translation>最大值</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>ms</source>
        <translation>ms</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>ms, last %1 answers</source>
        <translation>ms，最近 %1 次应答</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>ms, no answer yet</source>
        <translation>ms，尚无应答</translation>
    </message>
</context>
<context>
    <name>ShelveDialog</name>
    <message>
        <location filename="../src/ui/alarms/shelve_dialog.cpp" line="+24"/>
        <source>Shelve an alarm</source>
        <translation>搁置报警</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>15 minutes</source>
        <translation>15 分钟</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>1 hour</source>
        <translation>1 小时</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>8 hours</source>
        <translation>8 小时</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Why it is shelved (required)</source>
        <translation>搁置原因（必填）</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>A shelved alarm is still journalled, but is not listed as awaiting acknowledgement until its shelving ends.</source>
        <translation>搁置的报警仍记入日志，但在搁置结束前不列为待确认。</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Alarm:</source>
        <translation>报警：</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>For:</source>
        <translation>时长：</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Reason:</source>
        <translation>原因：</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Shelve</source>
        <translation>搁置</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <location filename="../src/ui/tform1.cpp" line="+170"/>
        <source>Waiting for %1 to come back; the port reopens by itself once it is present. Click the button to stop waiting.</source>
        <translation>正在等待 %1 重新接入；设备一出现，串口会自动重新打开。点击按钮可停止等待。</translation>
    </message>
    <message>
        <location filename="../src/ui/tform1_windows.cpp" line="+56"/>
        <source>Diagnostics…</source>
        <translation>诊断…</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Trends…</source>
        <translation>趋势…</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Alarms…</source>
        <translation>报警…</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Publishing…</source>
        <translation>发布…</translation>
    </message>
</context>
<context>
    <name>TrafficModel</name>
    <message>
        <location filename="../src/ui/diagnostics/traffic_model.cpp" line="+54"/>
        <source>Time (ms)</source>
        <translation>时间 (ms)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Dir</source>
        <translation>方向</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Bytes</source>
        <translation>字节</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Meaning</source>
        <translation>含义</translation>
    </message>
</context>
<context>
    <name>TrendLines</name>
    <message>
        <location filename="../src/ui/history/csv_rows.cpp" line="+35"/>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <location filename="../src/ui/trends/trend_lines.cpp" line="+17"/>
        <source>Temperature</source>
        <translation>温度</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Input quantity</source>
        <translation>输入量</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Output quantity</source>
        <translation>输出量</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Setpoint</source>
        <translation>设定值</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Current R</source>
        <translation>R 相电流</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Current S</source>
        <translation>S 相电流</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Current T</source>
        <translation>T 相电流</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Voltage</source>
        <translation>电压</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Running</source>
        <translation>运行</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Alarm PWER</source>
        <translation>警报 PWER</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Alarm R</source>
        <translation>警报 R</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Alarm S</source>
        <translation>警报 S</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Alarm T</source>
        <translation>警报 T</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Alarm TEMP MAX</source>
        <translation>警报 TEMP MAX</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Alarm TEMP LOA</source>
        <translation>警报 TEMP LOA</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Alarm CUUR MAX</source>
        <translation>警报 CUUR MAX</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Alarm CUUR PLO</source>
        <translation>警报 CUUR PLO</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Alarm CUUR SHO</source>
        <translation>警报 CUUR SHO</translation>
    </message>
</context>
<context>
    <name>TrendReadout</name>
    <message>
        <location filename="../src/ui/trends/trend_readout.cpp" line="+13"/>
        <source>on</source>
        <translation>开</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>off</source>
        <translation>关</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>no answer</source>
        <translation>无应答</translation>
    </message>
</context>
<context>
    <name>TrendsWindow</name>
    <message>
        <location filename="../src/ui/trends/trends_window.cpp" line="+60"/>
        <source>Trends</source>
        <translation>趋势</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>Span:</source>
        <translation>时间跨度：</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>1 min</source>
        <translation>1 分钟</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>10 min</source>
        <translation>10 分钟</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>60 min</source>
        <translation>60 分钟</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>24 h</source>
        <translation>24 小时</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>7 days</source>
        <translation>7 天</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>30 days</source>
        <translation>30 天</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>1 year</source>
        <translation>1 年</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Follow</source>
        <translation>跟随</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Keep the present at the right edge</source>
        <translation>使当前时刻始终位于右边缘</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Reading the history…</source>
        <translation>正在读取历史数据…</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Export CSV…</source>
        <translation>导出 CSV…</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Save image…</source>
        <translation>保存图像…</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Show</source>
        <translation>显示</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Show the history from one time to the other</source>
        <translation>显示两个时间之间的历史数据</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>From:</source>
        <translation>从：</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>To:</source>
        <translation>到：</translation>
    </message>
    <message>
        <location line="+149"/>
        <source>Drag to pan, wheel to zoom, double-click to follow the present.</source>
        <translation>拖动可平移，滚轮可缩放，双击可回到跟随当前时刻。</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>the picture could not be made</source>
        <translation>无法生成图片</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Export CSV</source>
        <translation>导出 CSV</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>CSV files (*.csv)</source>
        <translation>CSV 文件 (*.csv)</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Save image</source>
        <translation>保存图像</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>PNG images (*.png)</source>
        <translation>PNG 图像 (*.png)</translation>
    </message>
</context>
</TS>
