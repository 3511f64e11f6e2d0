<?php
require __DIR__ . '/db.php';
$id = (int)($_GET['id'] ?? 0);
$st = db()->prepare('SELECT * FROM post WHERE id = ?');
$st->execute([$id]);
$post = $st->fetch();
if (!$post) {
    http_response_code(404);
    exit('文章不存在');
}
if ($_SERVER['REQUEST_METHOD'] === 'POST' && trim($_POST['body'] ?? '') !== '') {
    $add = db()->prepare('INSERT INTO comment (post_id, name, body, created) VALUES (?, ?, ?, ?)');
    $add->execute([$id, trim($_POST['name'] ?? '') ?: '匿名', trim($_POST['body']), date('Y-m-d H:i')]);
    header("Location: post.php?id=$id");
    exit;
}
$comments = db()->prepare('SELECT name, body, created FROM comment WHERE post_id = ? ORDER BY id');
$comments->execute([$id]);
?>
<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8"><title><?= e($post['title']) ?></title></head>
<body>
<p><a href="index.php">返回首页</a></p>
<h1><?= e($post['title']) ?></h1>
<p><small><?= e($post['created']) ?></small></p>
<div><?= nl2br(e($post['body'])) ?></div>
<h2>评论</h2>
<?php foreach ($comments as $c): ?>
  <p><strong><?= e($c['name']) ?></strong> <small><?= e($c['created']) ?></small><br><?= e($c['body']) ?></p>
<?php endforeach; ?>
<form method="post">
  <p><input name="name" placeholder="昵称"></p>
  <p><textarea name="body" rows="4" placeholder="说点什么"></textarea></p>
  <p><button>发表评论</button></p>
</form>
</body></html>
