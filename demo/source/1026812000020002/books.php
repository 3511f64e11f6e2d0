<?php
require __DIR__ . '/db.php';
if ($_SERVER['REQUEST_METHOD'] === 'POST' && trim($_POST['title'] ?? '') !== '') {
    $st = db()->prepare('INSERT INTO book (title, author, stock) VALUES (?, ?, ?)');
    $st->execute([trim($_POST['title']), trim($_POST['author'] ?? ''), max(1, (int)($_POST['stock'] ?? 1))]);
    header('Location: books.php');
    exit;
}
$books = db()->query('SELECT * FROM book ORDER BY id')->fetchAll();
?>
<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8"><title>图书管理</title></head>
<body>
<h1>图书管理</h1>
<table border="1" cellpadding="6">
  <tr><th>编号</th><th>书名</th><th>作者</th><th>在库</th><th>操作</th></tr>
<?php foreach ($books as $b): ?>
  <tr>
    <td><?= $b['id'] ?></td><td><?= htmlspecialchars($b['title']) ?></td>
    <td><?= htmlspecialchars($b['author']) ?></td><td><?= $b['stock'] ?></td>
    <td><a href="borrow.php?book=<?= $b['id'] ?>">借书 / 还书</a></td>
  </tr>
<?php endforeach; ?>
</table>
<h2>登记新书</h2>
<form method="post">
  书名 <input name="title"> 作者 <input name="author"> 数量 <input name="stock" size="3" value="1">
  <button>登记</button>
</form>
</body></html>
