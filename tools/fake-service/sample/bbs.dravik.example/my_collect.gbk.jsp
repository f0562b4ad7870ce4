<!DOCTYPE html>
<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=gbk">
<title>我的收藏_岫原论坛</title>
</head>
<body>
<div id="main">
  <table class="tab-bbs-list tab-collect">
    <tr><th>标题</th><th>作者</th><th>收藏数</th><th>收藏时间</th></tr>
    <tr>
      <td><a href="/list-free-1.shtml">[自由闲谈]</a> <a href="/post-free-1001-1.shtml">春天的<b>第一场</b>雨</a></td>
      <td><a href="http://www.dravik.example/u/501" title="听雨人">听雨人</a></td>
      <td>12</td>
      <td>2024-04-02 08:15</td>
    </tr>
    <tr>
      <td><a href="/list-travel-1.shtml">[旅游休闲]</a> <a href="/post-travel-2001-1.shtml">山里的小镇，慢下来的三天</a></td>
      <td><a href="http://www.dravik.example/u/506" title="行者">行者</a></td>
      <td>30</td>
      <td>2024-03-28 21:40</td>
    </tr>
  </table>
  <div class="links"><span>1</span></div>
</div>
</body>
</html>
