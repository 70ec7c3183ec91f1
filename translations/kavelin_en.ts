<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>Appearance</name>
    <message>
        <source>背景图已更换，但背景窗口未显示：在“界面”菜单中勾选“背景窗口”即可看到。</source>
        <translation>The background picture was changed, but the background window is not shown: tick “Background Window” in the “View” menu to see it.</translation>
    </message>
    <message>
        <source>背景图未能更换：无法读取或保存“%1”。</source>
        <translation>The background picture was not changed: “%1” could not be read or saved.</translation>
    </message>
    <message>
        <source>配色文件未能导入：无法读取或保存“%1”。</source>
        <translation>The colour file was not imported: “%1” could not be read or saved.</translation>
    </message>
    <message>
        <source>背景图未能更换：“%1”不是可以显示的图片。</source>
        <translation>The background picture was not changed: “%1” is not a picture that can be shown.</translation>
    </message>
    <message>
        <source>外观设置未能保存：无法写入“%1”。
这次的改动只保留到程序退出。</source>
        <translation>The appearance setting could not be saved: “%1” cannot be written.
The change lasts only until the program ends.</translation>
    </message>
    <message>
        <source>背景窗口</source>
        <translation>Background Window</translation>
    </message>
    <message>
        <source>背景图未能更换：“%1”太大（图片文件最大 %2 MB，最多 %3 × %3 像素）。</source>
        <translation>The background picture was not changed: “%1” is too large (a picture file may have at most %2 MB and %3 × %3 pixels).</translation>
    </message>
    <message>
        <source>背景图“%1”太大，没有显示（图片文件最大 %2 MB，最多 %3 × %3 像素）。</source>
        <translation>The background picture “%1” is too large and is not shown (a picture file may have at most %2 MB and %3 × %3 pixels).</translation>
    </message>
</context>
<context>
    <name>Backup</name>
    <message>
        <source>正在取消……</source>
        <translation>Cancelling…</translation>
    </message>
    <message>
        <source>
正在取得网络时间并保存……</source>
        <translation>
Getting the network time and saving…</translation>
    </message>
    <message>
        <source>备份</source>
        <translation>Backup</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>正在列出文件……</source>
        <translation>Listing files…</translation>
    </message>
    <message>
        <source>没有权限</source>
        <translation>permission denied</translation>
    </message>
    <message>
        <source>不存在</source>
        <translation>does not exist</translation>
    </message>
    <message>
        <source>符号链接循环</source>
        <translation>symbolic link loop</translation>
    </message>
    <message>
        <source>不是普通文件（套接字或设备）</source>
        <translation>not a regular file (a socket or device)</translation>
    </message>
    <message>
        <source>磁盘空间不足</source>
        <translation>the disk is full</translation>
    </message>
    <message>
        <source>磁盘配额已用完</source>
        <translation>the disk quota is used up</translation>
    </message>
    <message>
        <source>文件太大</source>
        <translation>file too large</translation>
    </message>
    <message>
        <source>只读文件系统</source>
        <translation>read-only file system</translation>
    </message>
    <message>
        <source>读写出错</source>
        <translation>input/output error</translation>
    </message>
    <message>
        <source>%1 字节</source>
        <translation>%1 bytes</translation>
    </message>
    <message>
        <source>不是普通文件（管道或设备）</source>
        <translation>not a regular file (a pipe or device)</translation>
    </message>
    <message>
        <source>指向文件夹的符号链接，不跟随</source>
        <translation>a symbolic link to a folder, not followed</translation>
    </message>
    <message>
        <source>读取中途出错（%1），内容不完整</source>
        <translation>reading failed part-way (%1); the content is incomplete</translation>
    </message>
    <message>
        <source>无法打开文件夹（%1）</source>
        <translation>cannot open the folder (%1)</translation>
    </message>
    <message>
        <source>无法读取（%1）</source>
        <translation>cannot read (%1)</translation>
    </message>
    <message>
        <source>无法在此创建文件（%1）</source>
        <translation>cannot create a file here (%1)</translation>
    </message>
    <message>
        <source>写入失败（%1）</source>
        <translation>writing failed (%1)</translation>
    </message>
    <message>
        <source>无法命名备份文件（%1）</source>
        <translation>cannot name the backup file (%1)</translation>
    </message>
    <message>
        <source>正在备份：%1 / %2 个文件，%3</source>
        <translation>Backing up: %1 / %2 files, %3</translation>
    </message>
    <message>
        <source>备份已取消，没有留下备份文件。</source>
        <translation>The backup was cancelled; no backup file was left behind.</translation>
    </message>
    <message>
        <source>备份失败，没有写成任何备份文件。</source>
        <translation>The backup failed; no backup file was written.</translation>
    </message>
    <message>
        <source>备份完成（%1 个文件，%2），已保存到：
%3</source>
        <translation>Backup complete (%1 files, %2), saved to:
%3</translation>
    </message>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
    <message>
        <source>无法写入：
</source>
        <translation>Could not write:
</translation>
    </message>
    <message>
        <source>……共 %1 项</source>
        <translation>… %1 in all</translation>
    </message>
    <message>
        <source>以下 %1 项无法读取，没有备份：
</source>
        <translation>These %1 items could not be read and were not backed up:
</translation>
    </message>
    <message>
        <source>%1 个名称无法用 GBK 保存，没有备份。</source>
        <translation>%1 names cannot be stored in GBK and were not backed up.</translation>
    </message>
    <message>
        <source>拖入目录到当前窗口,自动备份目录（含子目录）数据生成.ybf 文件 到桌面<byte value="xd"/>
<byte value="xd"/>
拖入ybf 文件到主界面，自动恢复原文件到原路径（自动创建目录）<byte value="xd"/>
<byte value="xd"/>
适合小型数据备份。</source>
        <translation>Drop a folder on this window to back it up (with its subfolders) into a .ybf file on the desktop.<byte value="xd"/>
<byte value="xd"/>
Drop a .ybf file on the main window to restore its files to their original paths (folders are created as needed).<byte value="xd"/>
<byte value="xd"/>
Meant for small backups.</translation>
    </message>
    <message>
        <source>备份窗口</source>
        <translation>Backup</translation>
    </message>
    <message>
        <source>备份窗口说明</source>
        <translation>Backup window instructions</translation>
    </message>
</context>
<context>
    <name>Cloud</name>
    <message>
        <source>您的配置未更新，请先同步云端配置</source>
        <translation>Your settings are not up to date. Please sync the cloud settings first.</translation>
    </message>
    <message>
        <source>配置提醒</source>
        <translation>Settings reminder</translation>
    </message>
    <message>
        <source>编辑框中有云端笔记无法保存的字符（例如“%1”），它们会变成“?”。
仍要继续吗？</source>
        <translation>The editor holds characters that a cloud note cannot keep (for example “%1”); they would arrive as “?”.
Go on anyway?</translation>
    </message>
    <message>
        <source>无法连接云端服务，或服务没有及时回答。</source>
        <translation>The cloud service could not be reached or did not answer in time.</translation>
    </message>
    <message>
        <source>云端服务回答了错误（HTTP %1）。</source>
        <translation>The cloud service answered with an error (HTTP %1).</translation>
    </message>
    <message>
        <source>云端服务拒绝了这次保存（错误码 %1）。登录可能已过期：请用“打开邮箱”重新登录。</source>
        <translation>The cloud service refused to save it (error code %1). The sign-in may have expired: sign in again through “Open Mailbox”.</translation>
    </message>
    <message>
        <source>云端服务的回答没有说明笔记已保存。登录可能已过期：请用“打开邮箱”重新登录，再刷新列表查看。</source>
        <translation>The cloud service&apos;s answer does not say that the note was saved. The sign-in may have expired: sign in again through “Open Mailbox”, then refresh the list to check.</translation>
    </message>
    <message>
        <source>%1失败：%2

编辑框中的文字没有丢失，可以稍后再试。</source>
        <translation>%1 failed: %2

The text in the editor is not lost; you can try again later.</translation>
    </message>
    <message>
        <source>上传笔记</source>
        <translation>Upload Note</translation>
    </message>
    <message>
        <source>更新当前</source>
        <translation>Update Current</translation>
    </message>
    <message>
        <source>登录信息未能写入设置文件，本次运行仍可使用云端笔记，下次启动后需要重新登录。</source>
        <translation>The sign-in could not be written to the settings file. Cloud notes work for the rest of this run; after the next start you will need to sign in again.</translation>
    </message>
</context>
<context>
    <name>DataReset</name>
    <message>
        <source>已成功清空数据</source>
        <translation>All data has been cleared.</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>清空数据失败：%1
数据未改动，程序将重新启动。</source>
        <translation>Clearing the data failed: %1
Nothing was changed; the program will restart.</translation>
    </message>
    <message>
        <source>是否删除所有配置文件并重启？并不会影响您的本地笔记</source>
        <translation>Delete all settings files and restart? Your local notes are not affected.</translation>
    </message>
</context>
<context>
    <name>FileErrors</name>
    <message>
        <source>磁盘空间不足</source>
        <translation>the disk is full</translation>
    </message>
    <message>
        <source>没有写入权限</source>
        <translation>no permission to write</translation>
    </message>
    <message>
        <source>磁盘是只读的</source>
        <translation>the disk is read-only</translation>
    </message>
    <message>
        <source>文件夹不存在</source>
        <translation>the folder does not exist</translation>
    </message>
    <message>
        <source>同名的文件夹已存在</source>
        <translation>a folder of the same name exists</translation>
    </message>
    <message>
        <source>磁盘读写出错</source>
        <translation>a disk input/output error</translation>
    </message>
    <message>
        <source>文件不存在</source>
        <translation>the file does not exist</translation>
    </message>
    <message>
        <source>无法建立回收站文件夹</source>
        <translation>cannot create the trash folder</translation>
    </message>
    <message>
        <source>无法移到回收站</source>
        <translation>cannot move it to the trash</translation>
    </message>
</context>
<context>
    <name>FindBar</name>
    <message>
        <source>正在计数…</source>
        <translation>Counting…</translation>
    </message>
    <message>
        <source>查找</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>查找内容</source>
        <translation>Text to find</translation>
    </message>
    <message>
        <source>上一个</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>下一个</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>正则</source>
        <translation>Regex</translation>
    </message>
    <message>
        <source>区分大小写</source>
        <translation>Match case</translation>
    </message>
    <message>
        <source>全字匹配</source>
        <translation>Whole words</translation>
    </message>
    <message>
        <source>循环</source>
        <translation>Wrap</translation>
    </message>
    <message>
        <source>查找结果：匹配的个数</source>
        <translation>Find result: the number of matches</translation>
    </message>
    <message>
        <source>关闭 (Esc)</source>
        <translation>Close (Esc)</translation>
    </message>
    <message>
        <source>关闭查找栏</source>
        <translation>Close the find bar</translation>
    </message>
    <message>
        <source>替换为</source>
        <translation>Replace with</translation>
    </message>
    <message>
        <source>替换为（正则可用 $1 引用分组）</source>
        <translation>Replace ($1 = group)</translation>
    </message>
    <message>
        <source>替换</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>全部替换</source>
        <translation>Replace All</translation>
    </message>
    <message>
        <source>已到末尾</source>
        <translation>Reached the end</translation>
    </message>
    <message>
        <source>已到开头</source>
        <translation>Reached the beginning</translation>
    </message>
    <message>
        <source>已回到开头</source>
        <translation>Wrapped to the beginning</translation>
    </message>
    <message>
        <source>已回到末尾</source>
        <translation>Wrapped to the end</translation>
    </message>
    <message>
        <source>已替换 %1 处，还有更多</source>
        <translation>%1 replaced; there are more</translation>
    </message>
    <message>
        <source>已替换 %1 处</source>
        <translation>%1 replaced</translation>
    </message>
    <message>
        <source>只读笔记，不能替换</source>
        <translation>Read-only note: cannot replace</translation>
    </message>
    <message>
        <source>无匹配</source>
        <translation>No matches</translation>
    </message>
    <message>
        <source>第 %1 / %2 处</source>
        <translation>%1 of %2</translation>
    </message>
    <message>
        <source>共 %1 处</source>
        <translation>%1 matches</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>正则表达式匹配步骤过多，已放弃</source>
        <translation>The regular expression took too many steps and was given up</translation>
    </message>
    <message>
        <source>正则表达式有误：</source>
        <translation>Invalid regular expression: </translation>
    </message>
</context>
<context>
    <name>Hotkey</name>
    <message>
        <source>%1 是菜单项“%2”的快捷键，请换一个。</source>
        <translation>%1 is the shortcut of the menu item “%2”. Please choose another.</translation>
    </message>
    <message>
        <source>%1 已被其他程序占用，未更换；隐藏快捷键仍是 %2。</source>
        <translation>%1 is taken by another program and was not applied; the hide hotkey is still %2.</translation>
    </message>
    <message>
        <source>设置文件无法写入，未更换；隐藏快捷键仍是 %1。</source>
        <translation>The settings file cannot be written, so nothing was changed; the hide hotkey is still %1.</translation>
    </message>
    <message>
        <source>已保存 %1。此桌面不支持全局快捷键，它在支持的桌面（X11）上生效；在这里请把桌面的一个按键绑定到 kavelin --toggle。</source>
        <translation>Saved %1. This desktop does not support global hotkeys; it takes effect on desktops that do (X11). Here, bind a key to kavelin --toggle in the desktop&apos;s settings.</translation>
    </message>
    <message>
        <source>隐藏快捷键已更换为 %1，立即生效。</source>
        <translation>The hide hotkey is now %1, in effect at once.</translation>
    </message>
    <message>
        <source>请先在输入框中按下新的快捷键。</source>
        <translation>First press the new hotkey in the box.</translation>
    </message>
    <message>
        <source>快捷键只能是一个组合键，例如 Ctrl+Alt+H。</source>
        <translation>A hotkey must be a single key combination, such as Ctrl+Alt+H.</translation>
    </message>
    <message>
        <source>这个键不能用作全局快捷键，请换一个。</source>
        <translation>This key cannot be used as a global hotkey. Please choose another.</translation>
    </message>
    <message>
        <source>快捷键要同时按住 Ctrl、Alt、Shift 或 Meta 键（F1 至 F35 可以单独使用），否则其他程序里就打不出这个字了。</source>
        <translation>A hotkey must hold down Ctrl, Alt, Shift or Meta (F1 to F35 may be used alone); otherwise the key could no longer be typed in other programs.</translation>
    </message>
    <message>
        <source>请使用快捷键  Shfit + Q 查看效果</source>
        <translation>Press Shift+Q to see the effect</translation>
    </message>
    <message>
        <source>请使用快捷键  %1 查看效果</source>
        <translation>Press %1 to see the effect</translation>
    </message>
    <message>
        <source>此桌面不支持全局快捷键：请在桌面的键盘设置中绑定 kavelin --toggle 来隐藏和显示</source>
        <translation>This desktop does not support global hotkeys: bind a key to kavelin --toggle in the desktop&apos;s keyboard settings to hide and show</translation>
    </message>
    <message>
        <source>隐藏快捷键 %1 已被其他程序占用：可在“快捷键设置”中更换，或用 kavelin --toggle</source>
        <translation>The hide hotkey %1 is taken by another program: choose another in “Hotkey Settings”, or use kavelin --toggle</translation>
    </message>
    <message>
        <source>应用</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>恢复默认</source>
        <translation>Restore Default</translation>
    </message>
    <message>
        <source>快捷键设置</source>
        <translation>Hotkey Settings</translation>
    </message>
    <message>
        <source>新的隐藏快捷键</source>
        <translation>New hide hotkey</translation>
    </message>
    <message>
        <source>当前隐藏快捷键：</source>
        <translation>Current hide hotkey:</translation>
    </message>
    <message>
        <source>新的隐藏快捷键：</source>
        <translation>New hide hotkey:</translation>
    </message>
    <message>
        <source>在输入框中按下新的组合键，再点“应用”，立即生效。
不能注册全局快捷键的桌面（如 Wayland）上，可在桌面的键盘设置中把一个按键绑定到命令 kavelin --toggle。</source>
        <translation>Press the new key combination in the box, then click “Apply”; it takes effect at once.
On desktops that cannot register global hotkeys (such as Wayland), bind a key to the command kavelin --toggle in the desktop&apos;s keyboard settings.</translation>
    </message>
</context>
<context>
    <name>HttpMessages</name>
    <message>
        <source>700 当前系统不支持WinHttp服务!</source>
        <translation>700 the system offers no HTTP service (libcurl cannot be loaded)</translation>
    </message>
    <message>
        <source>701 解析URL地址失败!</source>
        <translation>701 the URL cannot be parsed</translation>
    </message>
    <message>
        <source>702 创建WinHttp会话失败!</source>
        <translation>702 the HTTP session cannot be made</translation>
    </message>
    <message>
        <source>703 创建WinHttp连接失败!</source>
        <translation>703 the connection cannot be made</translation>
    </message>
    <message>
        <source>704 创建WinHttp请求失败!</source>
        <translation>704 the request cannot be made</translation>
    </message>
    <message>
        <source>705 设置超时时间失败!</source>
        <translation>705 the time limits cannot be set</translation>
    </message>
    <message>
        <source>707 设置代理凭证失败!</source>
        <translation>707 the proxy credentials cannot be set</translation>
    </message>
    <message>
        <source>708 禁止自动设置Cookies失败!</source>
        <translation>708 automatic cookies cannot be turned off</translation>
    </message>
    <message>
        <source>709 重定向设置失败!</source>
        <translation>709 redirects cannot be set up</translation>
    </message>
    <message>
        <source>710 设置协议头失败!</source>
        <translation>710 the request headers cannot be set</translation>
    </message>
    <message>
        <source>711 发送请求失败!</source>
        <translation>711 the request could not be sent</translation>
    </message>
    <message>
        <source>712 服务器未响应!</source>
        <translation>712 the server did not answer</translation>
    </message>
    <message>
        <source>713 读取数据失败!</source>
        <translation>713 the answer could not be read whole</translation>
    </message>
    <message>
        <source>忽略错误/证书错误  失败！</source>
        <translation>the certificate checks cannot be set</translation>
    </message>
</context>
<context>
    <name>LocalNotes</name>
    <message>
        <source>%1（GBK 文件名）</source>
        <translation>%1 (GBK file name)</translation>
    </message>
    <message>
        <source>%1（文件名编码不明）</source>
        <translation>%1 (file name in an unknown encoding)</translation>
    </message>
    <message>
        <source>已有同名的文件</source>
        <translation>a file of that name already exists</translation>
    </message>
</context>
<context>
    <name>Mailbox</name>
    <message>
        <source>无法加载浏览器组件，不能打开邮箱。

%1</source>
        <translation>The browser component could not be loaded, so the mailbox cannot be opened.

%1</translation>
    </message>
    <message>
        <source>qq邮箱</source>
        <translation>Mailbox</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>笔记未能保存：%1
原因：%2

编辑的内容仍在编辑框中。</source>
        <translation>The note could not be saved: %1
Reason: %2

Your edits are still in the editor.</translation>
    </message>
    <message>
        <source>输入提示</source>
        <translation>New note</translation>
    </message>
    <message>
        <source>请输入文件名</source>
        <translation>Enter a file name</translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>Open File</translation>
    </message>
    <message>
        <source>所有文件 (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>“%1”不是纯文本，或含有无法原样保存的字节。保存会改变这些内容，所以它已以只读方式打开。

仍要编辑它，并在保存时覆盖原文件吗？</source>
        <translation>“%1” is not plain text, or holds bytes that cannot be saved as they are. Saving would change them, so it was opened read-only.

Edit it anyway and overwrite the file when saving?</translation>
    </message>
    <message>
        <source>只读打开</source>
        <translation>Opened Read-Only</translation>
    </message>
    <message>
        <source>“%1”不是纯文本，或含有无法原样保存的字节。

要用编辑框中的内容覆盖它吗？选“否”则原文件保持不变。</source>
        <translation>“%1” is not plain text, or holds bytes that cannot be saved as they are.

Overwrite it with the text in the editor? Choose “No” to leave the file as it is.</translation>
    </message>
    <message>
        <source>覆盖文件</source>
        <translation>Overwrite File</translation>
    </message>
    <message>
        <source>保存失败</source>
        <translation>Save Failed</translation>
    </message>
    <message>
        <source>笔记“%1”在打开后被其他程序修改过。

是：用编辑框的内容覆盖它
否：放弃这次编辑，保留文件现在的内容
取消：留在这篇笔记，什么也不做</source>
        <translation>The note “%1” was changed by another program after it was opened.

Yes: overwrite it with the text in the editor
No: discard these edits and keep the file as it is now
Cancel: stay on this note and do nothing</translation>
    </message>
    <message>
        <source>笔记已被修改</source>
        <translation>Note Changed</translation>
    </message>
    <message>
        <source>自动保存失败：</source>
        <translation>Autosave failed: </translation>
    </message>
    <message>
        <source>笔记已被其他程序修改，未自动保存</source>
        <translation>The note was changed by another program; not autosaved</translation>
    </message>
    <message>
        <source>笔记列表</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>只读：此文件不是纯文本，保存会改变它</source>
        <translation>Read-only: this file is not plain text, and saving would change it</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>无法把笔记移到回收站，笔记未删除：
%1
%2</source>
        <translation>The note could not be moved to the trash and was not deleted:
%1
%2</translation>
    </message>
    <message>
        <source>云端笔记请用“更新当前”或“上传笔记”保存</source>
        <translation>Save a cloud note with “Update Current” or “Upload Note”</translation>
    </message>
    <message>
        <source>笔记还在载入，请稍候再试</source>
        <translation>The note is still loading; please try again in a moment</translation>
    </message>
    <message>
        <source>正在载入笔记… %1%</source>
        <translation>Loading the note… %1%</translation>
    </message>
    <message>
        <source>长度：</source>
        <translation>Length: </translation>
    </message>
    <message>
        <source>行：</source>
        <translation>Line: </translation>
    </message>
    <message>
        <source>当前云端笔记已修改，是否先更新到云端？

是：更新当前&#x3000;否：放弃修改&#x3000;取消：返回编辑</source>
        <translation>The current cloud note has changed. Update it in the cloud first?

Yes: update it   No: discard the changes   Cancel: back to editing</translation>
    </message>
    <message>
        <source>编辑框中的文字还未上传，是否先上传为新的云端笔记？

是：上传笔记&#x3000;否：放弃这些文字&#x3000;取消：返回编辑</source>
        <translation>The text in the editor has not been uploaded. Upload it as a new cloud note first?

Yes: upload it   No: discard this text   Cancel: back to editing</translation>
    </message>
    <message>
        <source>笔记“%1”未能保存。
仍要退出吗？编辑的内容将另存为恢复副本，下次启动时会告诉您位置。</source>
        <translation>The note “%1” could not be saved.
Quit anyway? Your edits will be kept in a recovery copy, and the next start will tell you where.</translation>
    </message>
    <message>
        <source>上次退出时有一篇笔记未能保存，编辑的内容已另存到：
%1</source>
        <translation>A note could not be saved when the program last quit. Its edits were saved to:
%1</translation>
    </message>
    <message>
        <source>笔记已保存，但历史版本未能保存：%1</source>
        <translation>The note was saved, but its history could not be: %1</translation>
    </message>
    <message>
        <source>笔记内容</source>
        <translation>Note text</translation>
    </message>
    <message>
        <source>正则匹配结果</source>
        <translation>Regex matches</translation>
    </message>
    <message>
        <source>状态条</source>
        <translation>Status bar</translation>
    </message>
    <message>
        <source>状态条左栏：长度或笔记名</source>
        <translation>Status bar, left: the length or the note name</translation>
    </message>
    <message>
        <source>状态条右栏：光标所在行</source>
        <translation>Status bar, right: the line of the cursor</translation>
    </message>
    <message>
        <source>只有本地笔记目录里的笔记有历史版本</source>
        <translation>Only notes in the local notes folder have a history</translation>
    </message>
    <message>
        <source>编辑框已换了笔记，历史版本未恢复</source>
        <translation>The editor holds another note now; the version was not restored</translation>
    </message>
    <message>
        <source>笔记文件是只读的</source>
        <translation>the note file is read-only</translation>
    </message>
    <message>
        <source>笔记“%1”的文件名不是本系统的编码，按这个名字无法读写它。

要把文件改名为“%2”再打开吗？选“否”则文件保持不变，也不打开。</source>
        <translation>The file name of the note “%1” is not in this system&apos;s encoding, so the note cannot be read or saved under it.

Rename the file to “%2” and open it? No leaves the file as it is and does not open it.</translation>
    </message>
    <message>
        <source>文件名编码</source>
        <translation>File Name Encoding</translation>
    </message>
    <message>
        <source>无法把笔记“%1”改名为“%2”：%3

文件保持不变，笔记未打开。</source>
        <translation>The note “%1” could not be renamed to “%2”: %3

The file is unchanged and the note was not opened.</translation>
    </message>
    <message>
        <source>改名失败</source>
        <translation>Rename Failed</translation>
    </message>
    <message>
        <source>无法打开“%1”：它的文件名不是本系统的编码，程序无法按这个名字读写它。</source>
        <translation>“%1” cannot be opened: its file name is not in this system&apos;s encoding, so the program cannot read or save it under that name.</translation>
    </message>
</context>
<context>
    <name>Menus</name>
    <message>
        <source>主题</source>
        <translation>Theme</translation>
    </message>
    <message>
        <source>主题切换</source>
        <translation>Next Theme</translation>
    </message>
    <message>
        <source>选择主题</source>
        <translation>Choose Theme</translation>
    </message>
    <message>
        <source>主题%1</source>
        <translation>Theme %1</translation>
    </message>
    <message>
        <source>界面</source>
        <translation>View</translation>
    </message>
    <message>
        <source>透明度</source>
        <translation>Transparency…</translation>
    </message>
    <message>
        <source>列表显隐</source>
        <translation>Show List</translation>
    </message>
    <message>
        <source>配色设置</source>
        <translation>Colours</translation>
    </message>
    <message>
        <source>列表文字</source>
        <translation>List Text</translation>
    </message>
    <message>
        <source>列表背景</source>
        <translation>List Background</translation>
    </message>
    <message>
        <source>编辑背景</source>
        <translation>Editor Background</translation>
    </message>
    <message>
        <source>编辑文字</source>
        <translation>Editor Text</translation>
    </message>
    <message>
        <source>状态条</source>
        <translation>Status Bar</translation>
    </message>
    <message>
        <source>背景窗口</source>
        <translation>Background Window</translation>
    </message>
    <message>
        <source>表头隐藏</source>
        <translation>Hide List Header</translation>
    </message>
    <message>
        <source>边框隐藏</source>
        <translation>Hide Borders</translation>
    </message>
    <message>
        <source>界面隐藏</source>
        <translation>Hide Window</translation>
    </message>
    <message>
        <source>功能</source>
        <translation>Actions</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>粘贴</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>剪贴</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>正则调试</source>
        <translation>Regex Tester</translation>
    </message>
    <message>
        <source>翻译选中</source>
        <translation>Translate Selection</translation>
    </message>
    <message>
        <source>更新当前</source>
        <translation>Update Current</translation>
    </message>
    <message>
        <source>上传笔记</source>
        <translation>Upload Note</translation>
    </message>
    <message>
        <source>保存笔记</source>
        <translation>Save Note</translation>
    </message>
    <message>
        <source>上一篇</source>
        <translation>Previous Note</translation>
    </message>
    <message>
        <source>下一篇</source>
        <translation>Next Note</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>切换模式</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>本地模式</source>
        <translation>Local Mode</translation>
    </message>
    <message>
        <source>云端模式</source>
        <translation>Cloud Mode</translation>
    </message>
    <message>
        <source>列表框右键</source>
        <translation>List Context Menus</translation>
    </message>
    <message>
        <source>云端右键</source>
        <translation>Cloud List</translation>
    </message>
    <message>
        <source>刷新列表</source>
        <translation>Refresh List</translation>
    </message>
    <message>
        <source>删除笔记</source>
        <translation>Delete Note</translation>
    </message>
    <message>
        <source>本地右键</source>
        <translation>Local List</translation>
    </message>
    <message>
        <source>新建文件</source>
        <translation>New Note</translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>Open File…</translation>
    </message>
    <message>
        <source>删除文件</source>
        <translation>Delete File</translation>
    </message>
    <message>
        <source>笔记目录</source>
        <translation>Notes Folder</translation>
    </message>
    <message>
        <source>云音乐</source>
        <translation>Music</translation>
    </message>
    <message>
        <source>随机音乐</source>
        <translation>Random Song</translation>
    </message>
    <message>
        <source>快进20秒</source>
        <translation>Forward 20 Seconds</translation>
    </message>
    <message>
        <source>关闭播放</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>暂停播放</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>切换榜单</source>
        <translation>Chart</translation>
    </message>
    <message>
        <source>热歌榜</source>
        <translation>Hot Songs</translation>
    </message>
    <message>
        <source>飙升榜</source>
        <translation>Rising Songs</translation>
    </message>
    <message>
        <source>原创榜</source>
        <translation>Original Songs</translation>
    </message>
    <message>
        <source>新歌榜</source>
        <translation>New Songs</translation>
    </message>
    <message>
        <source>自动循环</source>
        <translation>Loop</translation>
    </message>
    <message>
        <source>下载当前</source>
        <translation>Download Current Song</translation>
    </message>
    <message>
        <source>扩展</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>网址载入</source>
        <translation>Load Web Page…</translation>
    </message>
    <message>
        <source>打开邮箱</source>
        <translation>Open Mailbox</translation>
    </message>
    <message>
        <source>json解析</source>
        <translation>Format JSON</translation>
    </message>
    <message>
        <source>备份数据</source>
        <translation>Back Up Data</translation>
    </message>
    <message>
        <source>恢复数据</source>
        <translation>Restore Data</translation>
    </message>
    <message>
        <source>重置清空</source>
        <translation>Reset and Clear</translation>
    </message>
    <message>
        <source>备份其他</source>
        <translation>Back Up Other Files…</translation>
    </message>
    <message>
        <source>正则右键</source>
        <translation>Match Context Menu</translation>
    </message>
    <message>
        <source>复制整行</source>
        <translation>Copy Row</translation>
    </message>
    <message>
        <source>复制全部</source>
        <translation>Copy All</translation>
    </message>
    <message>
        <source>查找</source>
        <translation>Find…</translation>
    </message>
    <message>
        <source>替换</source>
        <translation>Replace…</translation>
    </message>
    <message>
        <source>查找下一个</source>
        <translation>Find Next</translation>
    </message>
    <message>
        <source>查找上一个</source>
        <translation>Find Previous</translation>
    </message>
    <message>
        <source>历史版本</source>
        <translation>History…</translation>
    </message>
    <message>
        <source>快捷键设置</source>
        <translation>Hotkey Settings…</translation>
    </message>
    <message>
        <source>全文搜索</source>
        <translation>Search All Notes…</translation>
    </message>
</context>
<context>
    <name>MessageBoxes</name>
    <message>
        <source>友情提醒</source>
        <translation>Reminder</translation>
    </message>
</context>
<context>
    <name>Music</name>
    <message>
        <source>  当前播放：</source>
        <translation>  Now playing: </translation>
    </message>
    <message>
        <source>音乐保存到...</source>
        <translation>Save music to...</translation>
    </message>
    <message>
        <source>下载 %1 完成</source>
        <translation>Downloaded %1</translation>
    </message>
    <message>
        <source>下载 %1 失败：无法写入“%2”</source>
        <translation>Could not download %1: “%2” cannot be written</translation>
    </message>
</context>
<context>
    <name>NoteHistory</name>
    <message>
        <source>%1 字节</source>
        <translation>%1 bytes</translation>
    </message>
    <message>
        <source>历史版本 - %1</source>
        <translation>History - %1</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>大小</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>这篇笔记还没有历史版本。保存改动时会留下改动前的内容。</source>
        <translation>This note has no history yet. Saving a change keeps what was there before.</translation>
    </message>
    <message>
        <source>选择一个版本查看内容</source>
        <translation>Choose a version to see its text</translation>
    </message>
    <message>
        <source>恢复此版本</source>
        <translation>Restore This Version</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>笔记“%1”保存前的内容，最新的在前；恢复的版本在下次保存时写入笔记。</source>
        <translation>The text of “%1” before each save, newest first; a restored version is written to the note at the next save.</translation>
    </message>
    <message>
        <source>无法读取这个版本：%1</source>
        <translation>Cannot read this version: %1</translation>
    </message>
</context>
<context>
    <name>NoteSearch</name>
    <message>
        <source>正则表达式有误：%1</source>
        <translation>Invalid regular expression: %1</translation>
    </message>
    <message>
        <source>正则表达式过于复杂，在“%1”中放弃了搜索</source>
        <translation>The regular expression is too complex; the search gave up in “%1”</translation>
    </message>
    <message>
        <source>结果太多，只列出前 %1 行</source>
        <translation>Too many results; only the first %1 lines are listed</translation>
    </message>
    <message>
        <source>笔记</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>行</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>内容</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>正则</source>
        <translation>Regex</translation>
    </message>
    <message>
        <source>忽略大小写</source>
        <translation>Ignore case</translation>
    </message>
    <message>
        <source>全文搜索</source>
        <translation>Search All Notes</translation>
    </message>
    <message>
        <source>搜索全部本地笔记</source>
        <translation>Search all local notes</translation>
    </message>
    <message>
        <source>正在搜索… %1 行</source>
        <translation>Searching… %1 lines</translation>
    </message>
    <message>
        <source>正在搜索…</source>
        <translation>Searching…</translation>
    </message>
    <message>
        <source>%1 篇笔记，%2 行</source>
        <translation>%1 notes, %2 lines</translation>
    </message>
    <message>
        <source>（%1）</source>
        <translation> (%1)</translation>
    </message>
    <message>
        <source>没有找到</source>
        <translation>Nothing found</translation>
    </message>
    <message>
        <source>未能打开笔记</source>
        <translation>The note could not be opened</translation>
    </message>
</context>
<context>
    <name>Program</name>
    <message>
        <source>找不到文件：%1</source>
        <translation>File not found: %1</translation>
    </message>
    <message>
        <source>这是文件夹，不是文件：%1</source>
        <translation>This is a folder, not a file: %1</translation>
    </message>
    <message>
        <source>以下路径没有作为笔记打开：
</source>
        <translation>These paths were not opened as notes:
</translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>Open File</translation>
    </message>
    <message>
        <source>Kavelin 已在运行，但没有响应，请稍后再试。</source>
        <translation>Kavelin is already running but does not answer. Please try again in a moment.</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
</context>
<context>
    <name>RegexTester</name>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>匹配文本</source>
        <translation>Match</translation>
    </message>
    <message>
        <source>不区分大小写</source>
        <translation>Ignore case</translation>
    </message>
    <message>
        <source>匹配多行</source>
        <translation>Multiline</translation>
    </message>
    <message>
        <source>全局匹配</source>
        <translation>Global</translation>
    </message>
    <message>
        <source>开始匹配</source>
        <translation>Match</translation>
    </message>
    <message>
        <source>正则调试</source>
        <translation>Regex Tester</translation>
    </message>
    <message>
        <source>正则表达式</source>
        <translation>Regular expression</translation>
    </message>
</context>
<context>
    <name>RequestTool</name>
    <message>
        <source>Cookie含有换行符，请求未发送</source>
        <translation>The cookie holds a line break; the request was not sent</translation>
    </message>
    <message>
        <source>请求头含有多余的回车或换行符，请求未发送</source>
        <translation>The headers hold stray carriage returns or line breaks; the request was not sent</translation>
    </message>
    <message>
        <source>网页载入失败：</source>
        <translation>Loading the page failed: </translation>
    </message>
    <message>
        <source>网页没有返回内容（%1）</source>
        <translation>The page returned nothing (%1)</translation>
    </message>
    <message>
        <source>开始载入</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>网页设置</source>
        <translation>Web Request</translation>
    </message>
    <message>
        <source>请求网址</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>请求方式</source>
        <translation>Method</translation>
    </message>
    <message>
        <source>POST文本</source>
        <translation>POST body</translation>
    </message>
    <message>
        <source>网页内容超过%1MB，未载入</source>
        <translation>The page is larger than %1 MB and was not loaded</translation>
    </message>
    <message>
        <source>，编辑框未改动</source>
        <translation>; the editor was not changed</translation>
    </message>
    <message>
        <source>cookie</source>
        <translation>Cookie</translation>
    </message>
    <message>
        <source>网页设置的输入未能全部记住：“%1”无法写入，或输入中有它不能保存的字符（如表情符号）。
下次打开时，这些输入仍是原来的内容。</source>
        <translation>Not all inputs of the request tool could be remembered: “%1” cannot be written, or an input holds characters it cannot store (such as emoji).
Next time these inputs will show their earlier content.</translation>
    </message>
</context>
<context>
    <name>Restore</name>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>恢复数据</source>
        <translation>Restore Data</translation>
    </message>
    <message>
        <source>%1
%2 / %3 MB，%4 个文件</source>
        <translation>%1
%2 / %3 MB, %4 files</translation>
    </message>
    <message>
        <source>备份文件：%1</source>
        <translation>Backup file: %1</translation>
    </message>
    <message>
        <source>备份文件不完整：最后一个记录被截断，不会写入。</source>
        <translation>The backup file is incomplete: its last record is cut off and will not be written.</translation>
    </message>
    <message>
        <source>这个备份来自 Windows，文件将写入这个文件夹之下：</source>
        <translation>This backup comes from Windows; its files will be written under this folder:</translation>
    </message>
    <message>
        <source>选择...</source>
        <translation>Choose...</translation>
    </message>
    <message>
        <source>写入的文件夹：</source>
        <translation>Folders that will be written to:</translation>
    </message>
    <message>
        <source>也写入这些文件</source>
        <translation>Write these files too</translation>
    </message>
    <message>
        <source>恢复</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>将写入 %1 个文件：新建 %2 个，覆盖 %3 个。</source>
        <translation>%1 files will be written: %2 new, %3 overwritten.</translation>
    </message>
    <message>
        <source>
%1 个记录的路径不安全或无法放置，将跳过。</source>
        <translation>
%1 records have unsafe paths or cannot be placed and will be skipped.</translation>
    </message>
    <message>
        <source>
这是 Windows 上的数据备份：%1 个文件放入本机的数据文件夹，设置中的路径随之改写。</source>
        <translation>
This is a data backup from Windows: %1 files go into this machine&apos;s data folder, and the paths in the settings are rewritten to match.</translation>
    </message>
    <message>
        <source>以下 %1 个文件不在程序数据文件夹内（数据备份本不该有），可疑，只在勾选后写入：</source>
        <translation>These %1 files lie outside the program&apos;s data folder (a data backup should hold none), which is suspicious; they are written only if ticked:</translation>
    </message>
    <message>
        <source>以下 %1 个文件位于主文件夹之外，只在勾选后写入：</source>
        <translation>These %1 files lie outside your home folder; they are written only if ticked:</translation>
    </message>
    <message>
        <source>恢复到...</source>
        <translation>Restore to...</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>正在恢复 %1</source>
        <translation>Restoring %1</translation>
    </message>
    <message>
        <source>无法读取备份文件：%1</source>
        <translation>Cannot read the backup file: %1</translation>
    </message>
    <message>
        <source>这不是备份文件（已损坏，或用别的密钥制作）：%1
什么也没有写入。</source>
        <translation>This is not a backup file (it is damaged, or was made with another key): %1
Nothing was written.</translation>
    </message>
    <message>
        <source>数据恢复成功</source>
        <translation>Data restored</translation>
    </message>
    <message>
        <source>数据恢复未完成</source>
        <translation>Data restore not finished</translation>
    </message>
    <message>
        <source>写入 %1 个文件，跳过 %2 个记录。</source>
        <translation>%1 files written, %2 records skipped.</translation>
    </message>
    <message>
        <source>恢复已取消；已写入的文件都是完整的。</source>
        <translation>The restore was cancelled; every file already written is complete.</translation>
    </message>
    <message>
        <source>备份文件读取失败。</source>
        <translation>Reading the backup file failed.</translation>
    </message>
    <message>
        <source>警告：备份文件不完整，最后一个记录被截断，没有写入。</source>
        <translation>Warning: the backup file is incomplete; its last record was cut off and not written.</translation>
    </message>
    <message>
        <source>警告：%1 个记录被跳过（空文件、路径不安全或未同意写入）。</source>
        <translation>Warning: %1 records were skipped (empty files, unsafe paths, or writing not agreed to).</translation>
    </message>
    <message>
        <source>%1 个文件无法写入：</source>
        <translation>%1 files could not be written:</translation>
    </message>
    <message>
        <source>……还有 %1 个</source>
        <translation>… and %1 more</translation>
    </message>
    <message>
        <source>正在读取 %1</source>
        <translation>Reading %1</translation>
    </message>
</context>
<context>
    <name>ShowFolder</name>
    <message>
        <source>没有找到可以打开文件夹的文件管理器。
文件夹位于：%1</source>
        <translation>No file manager was found to open the folder.
The folder is at: %1</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
</context>
<context>
    <name>Translation</name>
    <message>
        <source>翻译后的文本： <byte value="xd"/>
</source>
        <translation>Translated text: <byte value="xd"/>
</translation>
    </message>
</context>
<context>
    <name>TranslationWindow</name>
    <message>
        <source>翻译窗口</source>
        <translation>Translation</translation>
    </message>
    <message>
        <source>功能</source>
        <translation>Actions</translation>
    </message>
    <message>
        <source>交换内容</source>
        <translation>Swap Texts</translation>
    </message>
    <message>
        <source>内容清空</source>
        <translation>Clear Text</translation>
    </message>
    <message>
        <source>翻译窗口内容</source>
        <translation>Translation text</translation>
    </message>
</context>
<context>
    <name>Transparency</name>
    <message>
        <source>透明度设置</source>
        <translation>Transparency</translation>
    </message>
    <message>
        <source>应用并重启</source>
        <translation>Apply and Restart</translation>
    </message>
    <message>
        <source>删除配置</source>
        <translation>Delete Settings</translation>
    </message>
    <message>
        <source>通用窗口透明度：</source>
        <translation>Window opacity:</translation>
    </message>
    <message>
        <source>背景图透明度：</source>
        <translation>Background picture opacity:</translation>
    </message>
    <message>
        <source>通用窗口透明度</source>
        <translation>Window opacity</translation>
    </message>
    <message>
        <source>背景图透明度</source>
        <translation>Background picture opacity</translation>
    </message>
    <message>
        <source>透明度未能保存：无法写入“%1”。
程序没有重启。</source>
        <translation>The transparency could not be saved: “%1” cannot be written.
The program was not restarted.</translation>
    </message>
</context>
<context>
    <name>UpdateNotice</name>
    <message>
        <source>更新提示：</source>
        <translation>Update available: </translation>
    </message>
    <message>
        <source>作者提示：</source>
        <translation>Note from the author:</translation>
    </message>
</context>
</TS>
