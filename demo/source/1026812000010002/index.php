<?php
require __DIR__ . '/db.php';
$perPage = 5;
$page = max(1, (int)($_GET['page'] ?? 1));
$total = (int)db()->query('SELECT COUNT(*) FROM post')->fetchColumn();
$pages = max(1, (int)ceil($total / $perPage));
$st = db()->prepare('SELECT id, title, body, created FROM post ORDER BY id DESC LIMIT ? OFFSET ?');
$st->bindValue(1, $perPage, PDO::PARAM_INT);
$st->bindValue(2, ($page - 1) * $perPage, PDO::PARAM_INT);
$st->execute();
?>
<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8"><title>我的博客</title></head>
<body>
<h1>我的博客</h1>
<?php foreach ($st as $post): ?>
  <article>
    <h2><a href="post.php?id=<?= $post['id'] ?>"><?= e($post['title']) ?></a></h2>
    <p><small><?= e($post['created']) ?></small></p>
    <p><?= e(mb_substr($post['body'], 0, 80)) ?>……</p>
  </article>
<?php endforeach; ?>
<p>
<?php for ($i = 1; $i <= $pages; $i++): ?>
  <?= $i === $page ? "<strong>$i</strong>" : "<a href=\"?page=$i\">$i</a>" ?>
<?php endfor; ?>
</p>
</body></html>
