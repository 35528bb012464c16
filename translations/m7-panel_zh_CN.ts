<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>PanelApplication</name>
    <message>
        <location filename="../src/ui/panel_application.cpp" line="+15"/>
        <source>Unknown error</source>
        <translation>未知错误</translation>
    </message>
</context>
</TS>
