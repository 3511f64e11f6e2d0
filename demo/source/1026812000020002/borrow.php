<?php
require __DIR__ . '/db.php';
$bookId = (int)($_GET['book'] ?? 0);
$message = '';
if ($_SERVER['REQUEST_METHOD'] === 'POST') {
    $pdo = db();
    $pdo->beginTransaction();
    try {
        if (($_POST['action'] ?? '') === 'lend') {
            // 只有在库数量大于 0 才能借出
            $take = $pdo->prepare('UPDATE book SET stock = stock - 1 WHERE id = ? AND stock > 0');
            $take->execute([$bookId]);
            if ($take->rowCount() !== 1) throw new RuntimeException('这本书已全部借出');
            $pdo->prepare("INSERT INTO borrow (book_id, reader, lent) VALUES (?, ?, date('now'))")
                ->execute([$bookId, trim($_POST['reader'] ?? '') ?: '读者']);
            $message = '借出成功';
        } else {
            $back = $pdo->prepare("UPDATE borrow SET returned = date('now') WHERE id = ? AND returned IS NULL");
            $back->execute([(int)$_POST['borrow']]);
            if ($back->rowCount() !== 1) throw new RuntimeException('这条借阅已归还');
            $pdo->prepare('UPDATE book SET stock = stock + 1 WHERE id = ?')->execute([$bookId]);
            $message = '归还成功';
        }
        $pdo->commit();
    } catch (RuntimeException $e) {
        $pdo->rollBack();
        $message = $e->getMessage();
    }
}
$book = db()->prepare('SELECT * FROM book WHERE id = ?');
$book->execute([$bookId]);
$book = $book->fetch() ?: exit('没有这本书');
$open = db()->prepare('SELECT * FROM borrow WHERE book_id = ? AND returned IS NULL');
$open->execute([$bookId]);
?>
<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8"><title>借书与还书</title></head>
<body>
<h1>《<?= htmlspecialchars($book['title']) ?>》 在库 <?= $book['stock'] ?> 本</h1>
<?php if ($message): ?><p><strong><?= $message ?></strong></p><?php endif; ?>
<form method="post"><input type="hidden" name="action" value="lend">
  读者 <input name="reader"> <button>借出</button></form>
<h2>未归还</h2>
<?php foreach ($open as $r): ?>
  <form method="post">
    <?= htmlspecialchars($r['reader']) ?>，<?= $r['lent'] ?> 借出
    <input type="hidden" name="action" value="return"><input type="hidden" name="borrow" value="<?= $r['id'] ?>">
    <button>归还</button>
  </form>
<?php endforeach; ?>
<p><a href="books.php">返回图书列表</a></p>
</body></html>
