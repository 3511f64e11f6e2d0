#include "synthroot.h"

#include <QDir>
#include <QFile>

#include "databuilder/databuilder.h"
#include "display/locator.h"
#include "store/database.h"
#include "store/textfile.h"

namespace bench {

namespace {

const QString kPassword = QStringLiteral("bench-content-pw");
// Part files are shared: records take the sets of their table in turn.
constexpr int kPartSets = 32;
// Lines per part file: a page of four times as many.
constexpr int kPartLines = 60;

// Page text of our own: paragraphs of explanation, now and then a key
// paragraph of code.
QByteArray partText(int set, int part) {
  QStringList lines;
  for (int k = 1; k <= kPartLines; ++k) {
    const int n = (k - 1) * 4 + part + 1;
    if (n == 1)
      lines << QStringLiteral("<html><head><meta http-equiv=Content-Type content=\"text/html; charset=gb18030\">"
                              "<title>示例页面 %1</title></head><body>")
                   .arg(set);
    else if (n == kPartLines * 4)
      lines << QStringLiteral("</body></html>");
    else if (n % 10 == 0)
      lines << QStringLiteral("<p class=a1>$value%1 = strlen(\"第%1段\") + %2;</p>").arg(n).arg(set);
    else
      lines << QStringLiteral("<p>这是第%1行的说明文字，介绍 PHP 函数的参数、返回值和常见用法，并给出注意事项。</p>").arg(n);
  }
  return store::encodeText(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

display::locator::PageNames namesOf(const display::locator::TableLocator& t, int set, qint64 page) {
  display::locator::PageNames n;
  for (int i = 0; i < 4; ++i) {
    n.parts[i].folder = t.typeCode + QString::number(100000000 + set * 10 + i);
    n.parts[i].name = QString::number(200000000000LL + set * 10 + i);
  }
  n.page = {t.pageFolder, QString::number(400000000000LL + page)};
  return n;
}

}  // namespace

SyntheticRoot::SyntheticRoot(int records, bool pages) {
  root_ = dir_.path() + "/prog";
  {
    databuilder::DataRootBuilder b(root_, {kPassword, QStringLiteral("bench-links-pw")});
    b.writeSkeleton();
    b.content();
    b.addSynthetic(records);
    b.finish();
  }
  if (pages) writePages();
  g_.executableFolder = root_;
  g_.roots = store::Roots::forProgramFolder(root_);
  g_.datafoldname = store::datafoldname;
  g_.config = store::Config::fromFile(root_ + "/lumtrace.ini");
  g_.openSharedConn();
}

void SyntheticRoot::writePages() {
  namespace loc = display::locator;
  const QString content = root_ + "/" + store::datafoldname;
  auto db = store::Database::open(content + "/9800990069/tvcd.mdb", kPassword);
  store::Database::Transaction tx(*db);
  qint64 page = 0;
  for (const loc::TableLocator& t : loc::pageTables()) {
    QStringList codes;
    {
      store::Statement st = db->prepare(QStringLiteral("select xxbh from %1 order by rowid").arg(t.table));
      while (st.next()) codes << st.text(0);
    }
    for (int set = 0; set < kPartSets; ++set) {
      const loc::PageNames n = namesOf(t, set, 0);
      for (int i = 0; i < 4; ++i) {
        QDir().mkpath(content + "/" + n.parts[i].folder);
        QFile f(content + "/" + n.parts[i].rel());
        if (f.open(QIODevice::WriteOnly)) f.write(partText(set, i));
      }
    }
    QStringList list1, list2;
    store::Statement update =
        db->prepare(QStringLiteral("update %1 set eee=?, fff=?, ggg=?, hhh=? where xxbh=?").arg(t.table));
    for (int line = 1; line <= codes.size(); ++line) {
      ++page;
      const auto m = loc::encodePage(t, namesOf(t, (line - 1) % kPartSets, page), {line, line}, unsigned(page));
      if (!m) continue;
      list1 << m->line1;
      list2 << m->line2;
      update.reset();
      update.bindAll(m->columns.eee, m->columns.fff, m->columns.ggg, m->columns.hhh, codes[line - 1]);
      update.run();
    }
    store::writeLinesAtomic(content + "/" + loc::listFolder + "/" + t.listFile1, list1);
    store::writeLinesAtomic(content + "/" + loc::listFolder + "/" + t.listFile2, list2);
  }
  tx.commit();
  store::writeFileAtomic(content + "/01.htm", QStringLiteral("<html><body></body></html>\n"));
}

qint64 SyntheticRoot::count(const QString& table) {
  return g_.sharedconn->scalar(QStringLiteral("select count(*) from %1").arg(table)).toLongLong();
}

QString SyntheticRoot::middleRecordWithPage(const QString& table) {
  const qint64 n = g_.sharedconn->scalar(QStringLiteral("select count(*) from %1 where eee is not null").arg(table)).toLongLong();
  return g_.sharedconn
      ->scalar(QStringLiteral("select xxbh from %1 where eee is not null order by rowid limit 1 offset ?").arg(table), n / 2)
      .toString();
}

}  // namespace bench
