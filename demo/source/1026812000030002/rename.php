<?php
// 批量改名：把目录中的文件改为“前缀 + 三位序号 + 扩展名”
if ($argc < 3) {
    fwrite(STDERR, "用法：php rename.php 目录 前缀 [扩展名] [--yes]\n");
    exit(2);
}
[$dir, $prefix] = [$argv[1], $argv[2]];
$ext = isset($argv[3]) && $argv[3] !== '--yes' ? strtolower($argv[3]) : '';
$really = in_array('--yes', $argv, true);
if (!is_dir($dir)) {
    fwrite(STDERR, "目录不存在：$dir\n");
    exit(1);
}
$files = [];
foreach (scandir($dir) as $name) {
    $path = "$dir/$name";
    if (!is_file($path)) continue;
    if ($ext !== '' && strtolower(pathinfo($name, PATHINFO_EXTENSION)) !== $ext) continue;
    $files[] = $name;
}
natsort($files);
$n = 0;
foreach ($files as $name) {
    $new = sprintf('%s%03d.%s', $prefix, ++$n, pathinfo($name, PATHINFO_EXTENSION));
    if ($new === $name) continue;
    if (file_exists("$dir/$new")) {
        echo "跳过 $name：$new 已存在\n";
        continue;
    }
    echo "$name  =>  $new\n";
    if ($really && !rename("$dir/$name", "$dir/$new")) {
        fwrite(STDERR, "改名失败：$name\n");
    }
}
echo $really ? "完成，共处理 $n 个文件。\n" : "以上为预览，加 --yes 参数执行改名。\n";
