<?php
// 网站的公共设置
return [
    'site'    => '示例科技有限公司',
    'phone'   => '400-000-0000',
    'email'   => 'service@example.com',
    'address' => '示例市科技园 1 号',
    'menu'    => [
        'index.php'   => '首页',
        'about.php'   => '关于我们',
        'contact.php' => '联系我们',
    ],
];
