<!DOCTYPE html>
<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=gbk">
<title>微论_岫原论坛</title>
</head>
<body>
<div id="main">
  <div class="new_block">
    <div class="tusko_block-type">
      <h3>
        新开微论
      </h3>
    </div>
    <ul>
      <li><a href="/list-wl-mountain-1.shtml"><span>登山</span>小组</a></li>
      <li><a href="/list-wl-tea-1.shtml">喝茶聊天</a></li>
    </ul>
  </div>
  <div id="hot_block">
    <div class="tusko_block-type"><h3>热门微论</h3></div>
    <ul>
      <li><a href="/list-wl-cat-1.shtml">猫咪日记</a></li>
      <li><a href="/list-wl-book-1.shtml">读书会</a></li>
      <li><a href="/list-wl-run-1.shtml">晨跑打卡</a></li>
    </ul>
  </div>
  <div class="new_block">
    <ul>
      <li><a href="/list-wl-misc-1.shtml">未归类</a></li>
    </ul>
  </div>
</div>
</body>
</html>
