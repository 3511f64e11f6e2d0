<?php
// 打开数据库；第一次运行时建表并写入示例文章
function db(): PDO
{
    static $pdo = null;
    if ($pdo === null) {
        $pdo = new PDO('sqlite:' . __DIR__ . '/blog.db');
        $pdo->setAttribute(PDO::ATTR_ERRMODE, PDO::ERRMODE_EXCEPTION);
        $pdo->setAttribute(PDO::ATTR_DEFAULT_FETCH_MODE, PDO::FETCH_ASSOC);
        $pdo->exec(file_get_contents(__DIR__ . '/schema.sql'));
        if ((int)$pdo->query('SELECT COUNT(*) FROM post')->fetchColumn() === 0) {
            $st = $pdo->prepare('INSERT INTO post (title, body, created) VALUES (?, ?, ?)');
            $st->execute(['我的第一篇博客', "欢迎来到我的博客。\n这里记录学习 PHP 的点点滴滴。", date('Y-m-d H:i')]);
        }
    }
    return $pdo;
}

function e(string $s): string
{
    return htmlspecialchars($s, ENT_QUOTES, 'UTF-8');
}
