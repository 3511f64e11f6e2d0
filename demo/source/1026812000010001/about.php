<?php
$config = require __DIR__ . '/inc/config.php';
$title = '关于我们';
require __DIR__ . '/inc/header.php';
?>
<h2>公司简介</h2>
<p>我们成立于 2015 年，长期为中小企业提供网站建设与软件开发服务。</p>
<h2>发展历程</h2>
<ul>
<?php foreach (['2015' => '公司成立', '2018' => '服务客户超过 300 家', '2023' => '推出自有管理系统'] as $year => $event): ?>
  <li><strong><?= $year ?></strong> <?= $event ?></li>
<?php endforeach; ?>
</ul>
<?php require __DIR__ . '/inc/footer.php'; ?>
