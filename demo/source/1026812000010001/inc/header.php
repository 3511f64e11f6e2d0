<?php
// 页头：$config 和 $title 由调用的页面准备好
$current = basename($_SERVER['SCRIPT_NAME']);
?>
<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title><?= htmlspecialchars($title) ?> - <?= htmlspecialchars($config['site']) ?></title>
<link rel="stylesheet" href="css/style.css">
</head>
<body>
<header>
  <h1><?= htmlspecialchars($config['site']) ?></h1>
  <nav>
  <?php foreach ($config['menu'] as $file => $name): ?>
    <a href="<?= $file ?>"<?= $file === $current ? ' class="on"' : '' ?>><?= $name ?></a>
  <?php endforeach; ?>
  </nav>
</header>
<main>
