<?php
$config = require __DIR__ . '/inc/config.php';
$title = '联系我们';
$sent = false;
$error = '';
if ($_SERVER['REQUEST_METHOD'] === 'POST') {
    $name = trim($_POST['name'] ?? '');
    $message = trim($_POST['message'] ?? '');
    if ($name === '' || $message === '') {
        $error = '请填写姓名和留言内容';
    } else {
        // 留言追加到文本文件，每条一行
        $line = date('Y-m-d H:i') . "\t" . str_replace(["\r", "\n"], ' ', $name . "\t" . $message) . "\n";
        file_put_contents(__DIR__ . '/messages.txt', $line, FILE_APPEND | LOCK_EX);
        $sent = true;
    }
}
require __DIR__ . '/inc/header.php';
?>
<h2>联系方式</h2>
<p>电话：<?= $config['phone'] ?>　邮箱：<?= $config['email'] ?>　地址：<?= $config['address'] ?></p>
<h2>在线留言</h2>
<?php if ($sent): ?>
  <p class="ok">留言已收到，我们会尽快与您联系。</p>
<?php else: ?>
  <?php if ($error): ?><p class="err"><?= $error ?></p><?php endif; ?>
  <form method="post">
    <p><input name="name" placeholder="您的姓名"></p>
    <p><textarea name="message" rows="5" placeholder="留言内容"></textarea></p>
    <p><button>提交留言</button></p>
  </form>
<?php endif; ?>
<?php require __DIR__ . '/inc/footer.php'; ?>
