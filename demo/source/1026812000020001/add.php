<?php
require __DIR__ . '/db.php';
$errors = [];
if ($_SERVER['REQUEST_METHOD'] === 'POST') {
    $name = trim($_POST['name'] ?? '');
    $marks = [];
    if ($name === '') $errors[] = '请填写姓名';
    foreach (['chinese' => '语文', 'math' => '数学', 'english' => '英语'] as $key => $label) {
        $v = filter_var($_POST[$key] ?? '', FILTER_VALIDATE_INT, ['options' => ['min_range' => 0, 'max_range' => 100]]);
        if ($v === false) $errors[] = "{$label}成绩应是 0 到 100 的整数";
        $marks[$key] = $v;
    }
    if (!$errors) {
        $st = db()->prepare('INSERT INTO score (name, chinese, math, english) VALUES (?, ?, ?, ?)');
        $st->execute([$name, $marks['chinese'], $marks['math'], $marks['english']]);
        header('Location: index.php');
        exit;
    }
}
?>
<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8"><title>录入成绩</title></head>
<body>
<h1>录入成绩</h1>
<?php foreach ($errors as $e): ?><p style="color:#c00"><?= $e ?></p><?php endforeach; ?>
<form method="post">
  <p>姓名 <input name="name"></p>
  <p>语文 <input name="chinese" size="4"> 数学 <input name="math" size="4"> 英语 <input name="english" size="4"></p>
  <p><button>保存</button> <a href="index.php">返回</a></p>
</form>
</body></html>
