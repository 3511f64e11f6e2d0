</main>
<footer>
  &copy; <?= date('Y') ?> <?= htmlspecialchars($config['site']) ?>　电话：<?= $config['phone'] ?>
</footer>
</body>
</html>
