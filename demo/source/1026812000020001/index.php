<?php
require __DIR__ . '/db.php';
$rows = db()->query('SELECT *, chinese + math + english AS total FROM score ORDER BY total DESC')->fetchAll();
$avg = db()->query('SELECT AVG(chinese) AS chinese, AVG(math) AS math, AVG(english) AS english FROM score')->fetch();
?>
<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8"><title>学生成绩</title></head>
<body>
<h1>学生成绩 <small><a href="add.php">录入成绩</a></small></h1>
<table border="1" cellpadding="6">
  <tr><th>名次</th><th>姓名</th><th>语文</th><th>数学</th><th>英语</th><th>总分</th></tr>
<?php foreach ($rows as $i => $r): ?>
  <tr>
    <td><?= $i + 1 ?></td><td><?= htmlspecialchars($r['name']) ?></td>
    <td><?= $r['chinese'] ?></td><td><?= $r['math'] ?></td><td><?= $r['english'] ?></td>
    <td><strong><?= $r['total'] ?></strong></td>
  </tr>
<?php endforeach; ?>
<?php if ($rows): ?>
  <tr><td colspan="2">平均分</td>
    <td><?= round($avg['chinese'], 1) ?></td><td><?= round($avg['math'], 1) ?></td>
    <td><?= round($avg['english'], 1) ?></td><td></td></tr>
<?php endif; ?>
</table>
</body></html>
