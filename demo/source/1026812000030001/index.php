<?php
$a = $_GET['a'] ?? '';
$b = $_GET['b'] ?? '';
$op = $_GET['op'] ?? '+';
$result = null;
$error = '';
if ($a !== '' || $b !== '') {
    if (!is_numeric($a) || !is_numeric($b)) {
        $error = '请输入两个数字';
    } elseif ($op === '/' && (float)$b == 0) {
        $error = '除数不能为零';
    } else {
        $x = (float)$a;
        $y = (float)$b;
        $result = match ($op) {
            '+' => $x + $y,
            '-' => $x - $y,
            '*' => $x * $y,
            '/' => $x / $y,
            default => null,
        };
        if ($result === null) $error = '不支持的运算符';
    }
}
$ops = ['+' => '加', '-' => '减', '*' => '乘', '/' => '除'];
?>
<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8"><title>在线计算器</title></head>
<body>
<h1>在线计算器</h1>
<form>
  <input name="a" value="<?= htmlspecialchars($a) ?>" size="8">
  <select name="op">
  <?php foreach ($ops as $k => $v): ?>
    <option value="<?= $k ?>"<?= $k === $op ? ' selected' : '' ?>><?= $k ?>（<?= $v ?>）</option>
  <?php endforeach; ?>
  </select>
  <input name="b" value="<?= htmlspecialchars($b) ?>" size="8">
  <button>=</button>
  <?php if ($result !== null): ?><strong><?= round($result, 6) ?></strong><?php endif; ?>
</form>
<?php if ($error): ?><p style="color:#c00"><?= $error ?></p><?php endif; ?>
</body></html>
