<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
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
        <location filename="../src/ui/diagnostics/diagnostics_window.cpp" line="+50"/>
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
        <location line="+3"/>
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
        <location line="+61"/>
        <source>open</source>
        <translation>已打开</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>closed</source>
        <translation>已关闭</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>Save traffic log</source>
        <translation>保存报文记录</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Text files (*.txt);;All files (*)</source>
        <translation>文本文件 (*.txt);;所有文件 (*)</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>The log was not saved: %1</source>
        <translation>报文记录未保存：%1</translation>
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
        <location line="+34"/>
        <source>good answer, block %1, %2 ms: %3</source>
        <translation>正确应答，数据块 %1，%2 ms：%3</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>good answer, block %1: %2; nothing asked</source>
        <translation>正确应答，数据块 %1：%2；未曾发出请求</translation>
    </message>
    <message>
        <location line="+16"/>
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
        <location line="+97"/>
        <source>device lost</source>
        <translation>设备丢失</translation>
    </message>
    <message>
        <location line="-95"/>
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
    <name>TForm1</name>
    <message>
        <location filename="../src/ui/tform1.cpp" line="+162"/>
        <source>Waiting for %1 to come back; the port reopens by itself once it is present. Click the button to stop waiting.</source>
        <translation>正在等待 %1 重新接入；设备一出现，串口会自动重新打开。点击按钮可停止等待。</translation>
    </message>
    <message>
        <location filename="../src/ui/tform1_windows.cpp" line="+44"/>
        <source>Diagnostics…</source>
        <translation>诊断…</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Trends…</source>
        <translation>趋势…</translation>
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
        <location filename="../src/ui/trends/trend_csv.cpp" line="+35"/>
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
    <name>TrendsWindow</name>
    <message>
        <location filename="../src/ui/trends/trends_window.cpp" line="+27"/>
        <source>Trends</source>
        <translation>趋势</translation>
    </message>
    <message>
        <location line="+18"/>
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
        <location line="+5"/>
        <source>Follow</source>
        <translation>跟随</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Keep the present at the right edge</source>
        <translation>使当前时刻始终位于右边缘</translation>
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
        <location line="+86"/>
        <source>Drag to pan, wheel to zoom, double-click to follow the present.</source>
        <translation>拖动可平移，滚轮可缩放，双击可回到跟随当前时刻。</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Export CSV</source>
        <translation>导出 CSV</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>CSV files (*.csv)</source>
        <translation>CSV 文件 (*.csv)</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+8"/>
        <source>Could not write %1.</source>
        <translation>无法写入 %1。</translation>
    </message>
    <message>
        <location line="-2"/>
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
