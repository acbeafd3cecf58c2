<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="zh_CN">
<context>
    <name>yz::ControlDescriptions</name>
    <message>
        <source>搜索框</source>
        <translation>Search box</translation>
    </message>
    <message>
        <source>输入片名后按回车搜索</source>
        <translation>Type a title, then Enter to search</translation>
    </message>
    <message>
        <source>搜索</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>播放记录</source>
        <translation>History</translation>
    </message>
    <message>
        <source>显示或隐藏播放记录</source>
        <translation>Show or hide what you played</translation>
    </message>
    <message>
        <source>菜单</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>最小化</source>
        <translation>Minimise</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>退出程序</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>播放记录列表</source>
        <translation>History list</translation>
    </message>
    <message>
        <source>搜索结果</source>
        <translation>Search results</translation>
    </message>
    <message>
        <source>单击看介绍，双击或回车打开</source>
        <translation>Click for details; double-click or Enter opens</translation>
    </message>
    <message>
        <source>视频介绍</source>
        <translation>Overview</translation>
    </message>
    <message>
        <source>视频剧集</source>
        <translation>Episodes</translation>
    </message>
    <message>
        <source>推荐</source>
        <translation>Featured</translation>
    </message>
    <message>
        <source>视频来源</source>
        <translation>Sources</translation>
    </message>
    <message>
        <source>双击或回车列出剧集</source>
        <translation>Double-click or Enter lists the episodes</translation>
    </message>
    <message>
        <source>剧集</source>
        <translation>Episode list</translation>
    </message>
    <message>
        <source>双击或回车播放</source>
        <translation>Double-click or Enter plays</translation>
    </message>
    <message>
        <source>播放列表</source>
        <translation>Play list</translation>
    </message>
    <message>
        <source>推荐分类</source>
        <translation>Featured categories</translation>
    </message>
    <message>
        <source>左右方向键切换</source>
        <translation>Left and Right arrows switch</translation>
    </message>
    <message>
        <source>热播电视剧</source>
        <translation>Hot series</translation>
    </message>
    <message>
        <source>最新电影</source>
        <translation>New movies</translation>
    </message>
    <message>
        <source>热播综艺</source>
        <translation>Variety shows</translation>
    </message>
    <message>
        <source>海报</source>
        <translation>Poster</translation>
    </message>
    <message>
        <source>演员</source>
        <translation>Cast</translation>
    </message>
    <message>
        <source>简介</source>
        <translation>Synopsis</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
</context>
<context>
    <name>yz::Menu</name>
    <message>
        <source>置顶(&amp;T)</source>
        <translation>Stay on &amp;top</translation>
    </message>
    <message>
        <source>搜索窗口置顶(&amp;S)</source>
        <translation>&amp;Search window on top</translation>
    </message>
    <message>
        <source>播放窗口置顶(&amp;P)</source>
        <translation>&amp;Player window on top</translation>
    </message>
    <message>
        <source>播放模式(&amp;M)</source>
        <translation>Play &amp;mode</translation>
    </message>
    <message>
        <source>模式一(搜索名字)(&amp;1)</source>
        <translation>Mode &amp;1 (search by title)</translation>
    </message>
    <message>
        <source>模式二(网址播放)(&amp;2)</source>
        <translation>Mode &amp;2 (play an address)</translation>
    </message>
    <message>
        <source>线路选择(&amp;L)</source>
        <translation>&amp;Line</translation>
    </message>
    <message>
        <source>默认(&amp;D)</source>
        <translation>&amp;Default</translation>
    </message>
    <message>
        <source>线路1(&amp;1)</source>
        <translation>Line &amp;1</translation>
    </message>
    <message>
        <source>线路2(&amp;2)</source>
        <translation>Line &amp;2</translation>
    </message>
    <message>
        <source>线路3(&amp;3)</source>
        <translation>Line &amp;3</translation>
    </message>
    <message>
        <source>检查更新(&amp;U)</source>
        <translation>Check for &amp;updates</translation>
    </message>
    <message>
        <source>加入我们(&amp;J)</source>
        <translation>&amp;Join us</translation>
    </message>
</context>
<context>
    <name>yz::WindowDefinition</name>
    <message>
        <source>影舟</source>
        <translation>Yingzhou</translation>
    </message>
    <message>
        <source>视频介绍</source>
        <translation>Overview</translation>
    </message>
    <message>
        <source>视频剧集</source>
        <translation>Episodes</translation>
    </message>
    <message>
        <source>推荐</source>
        <translation>Featured</translation>
    </message>
    <message>
        <source>  热播电视剧    </source>
        <translation>  Hot series  </translation>
    </message>
    <message>
        <source>  最新电影    </source>
        <translation>  New movies  </translation>
    </message>
    <message>
        <source>   热播综艺     </source>
        <translation>  Variety  </translation>
    </message>
    <message>
        <source>视频来源：</source>
        <translation>Sources:</translation>
    </message>
</context>
<context>
    <name>yz::ListRowsModel</name>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
</context>
<context>
    <name>yz::TabStrip</name>
    <message>
        <source>向左滚动</source>
        <translation>Scroll left</translation>
    </message>
    <message>
        <source>向右滚动</source>
        <translation>Scroll right</translation>
    </message>
</context>
<context>
    <name>yz::ReachNotice</name>
    <message>
        <source>找不到这个主机</source>
        <translation>host not found</translation>
    </message>
    <message>
        <source>连接失败</source>
        <translation>connection failed</translation>
    </message>
    <message>
        <source>没有回应</source>
        <translation>no answer</translation>
    </message>
    <message>
        <source>超时</source>
        <translation>timed out</translation>
    </message>
    <message>
        <source>地址不可用</source>
        <translation>address not usable</translation>
    </message>
    <message>
        <source>门户地址 %1 只是占位地址，这里什么也不会显示。
请在 %2 里写上 portal = 门户地址，或以 --portal 门户地址 启动。</source>
        <translation>The portal address %1 is only a placeholder: nothing can show here.
Write portal = ADDRESS in %2, or start with --portal ADDRESS.</translation>
    </message>
    <message>
        <source>无法连接 %1（%2）。
请在 %3 里写上 portal = 门户地址，或以 --portal 门户地址 启动。</source>
        <translation>Cannot reach %1 (%2).
Write portal = ADDRESS in %3, or start with --portal ADDRESS.</translation>
    </message>
    <message>
        <source>证书不受信任</source>
        <translation>certificate not trusted</translation>
    </message>
    <message>
        <source>代理出错</source>
        <translation>proxy failed</translation>
    </message>
    <message>
        <source>证书文件不可用</source>
        <translation>certificate file not usable</translation>
    </message>
    <message>
        <source>无法连接 %1（%2%3）。
请检查 %4 里的 proxy 与 ca-file 设置，或 --proxy、--ca-file 选项。</source>
        <translation>Cannot reach %1 (%2%3).
Check proxy and ca-file in %4, or the --proxy and --ca-file options.</translation>
    </message>
</context>
<context>
    <name>yz::Messages</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>中止(&amp;A)</source>
        <translation>&amp;Abort</translation>
    </message>
    <message>
        <source>重试(&amp;R)</source>
        <translation>&amp;Retry</translation>
    </message>
    <message>
        <source>忽略(&amp;I)</source>
        <translation>&amp;Ignore</translation>
    </message>
    <message>
        <source>是(&amp;Y)</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>否(&amp;N)</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>信息：</source>
        <translation>Information:</translation>
    </message>
    <message>
        <source>友情提醒</source>
        <translation>Please note</translation>
    </message>
    <message>
        <source>播放器组件无法加载，不能播放。

%1</source>
        <translation>The player could not be loaded, so nothing can play.

%1</translation>
    </message>
    <message>
        <source>检查更新失败，请稍后再试！</source>
        <translation>Checking for updates failed. Please try again later!</translation>
    </message>
    <message>
        <source>已是最新版！</source>
        <translation>This is the newest version!</translation>
    </message>
    <message>
        <source>发现新版本：</source>
        <translation>A new version:</translation>
    </message>
    <message>
        <source>暂不支持该视频源！</source>
        <translation>This video source is not supported yet!</translation>
    </message>
    <message>
        <source>暂不支持该视频！</source>
        <translation>This video is not supported yet!</translation>
    </message>
    <message>
        <source>网络连接失败，请检查网络后重试！</source>
        <translation>The network connection failed. Check the network and try again!</translation>
    </message>
    <message>
        <source>请输入有效的视频名称或视频地址！</source>
        <translation>Please enter a valid video title or video address!</translation>
    </message>
    <message>
        <source>抱歉，没有找到《%1》换个名字试试吧！</source>
        <translation>Sorry, nothing was found for “%1”. Try another title!</translation>
    </message>
</context>
<context>
    <name>yz::MainWindow</name>
    <message>
        <source>影舟</source>
        <translation>Yingzhou</translation>
    </message>
</context>
<context>
    <name>yz::QtEffects</name>
    <message>
        <source>友情提醒</source>
        <translation>Please note</translation>
    </message>
    <message>
        <source>播放器无法启动，不能播放。

%1</source>
        <translation>The player could not start, so nothing can play.

%1</translation>
    </message>
    <message>
        <source>播放地址太长，无法播放。</source>
        <translation>The play address is too long, so it cannot play.</translation>
    </message>
    <message>
        <source>播放器读不懂这个播放地址，无法播放。</source>
        <translation>The player could not read the play address, so it cannot play.</translation>
    </message>
</context>
</TS>
