<?php
$config = require __DIR__ . '/inc/config.php';
$title = '首页';
$services = [
    '网站建设' => '从策划、设计到上线，一站式完成企业网站。',
    '系统开发' => '根据业务定制管理系统，数据安全可靠。',
    '运维服务' => '服务器维护、数据备份与安全加固。',
];
require __DIR__ . '/inc/header.php';
?>
<section class="banner">
  <h2>专注企业信息化建设</h2>
  <p>稳定可靠的网站与管理系统，助力企业成长。</p>
</section>
<section class="services">
<?php foreach ($services as $name => $text): ?>
  <div class="card">
    <h3><?= $name ?></h3>
    <p><?= $text ?></p>
  </div>
<?php endforeach; ?>
</section>
<?php require __DIR__ . '/inc/footer.php'; ?>
