// A personal resource's page, opened as the user opens it (系统 › 个人资源管理,
// then its big category and the resource in the browser's tree), reads
// nothing through a companion folder that is a link: not the user's files
// by their own paths when the link leads to "/", not the other stored
// resources when it leads to "..". Its own file it still reads.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTest>
#include <QTreeWidget>

#include "personal/frm_browser.h"
#include "personalfixture.h"
#include "platform/pageview.h"
#include "support/click.h"
#include "support/fakeshell.h"
#include "support/wait.h"

using personal::frm_browser;
using testsupport::click;
using testsupport::waitFor;

namespace {

constexpr char kSecret[] = "TOP-SECRET-KEY";

// The page reads each of probes, as a request and as a picture, and leaves
// in its body's data-got what each came to ("read:<text>", "loaded" or
// "refused"), once every try has ended.
QByteArray probingPage(const QStringList& probes) {
  const QByteArray list = QJsonDocument::fromVariant(probes).toJson(QJsonDocument::Compact);
  return "<html><head><meta charset=\"utf-8\"><title>page</title></head><body><p>PHP 变量入门</p><script>\n"
         "var probes = " + list + ", got = {}, pending = probes.length * 2;\n"
         "function done() { if (--pending == 0) document.body.setAttribute('data-got', JSON.stringify(got)); }\n"
         "probes.forEach(function(u) {\n"
         "  var x = new XMLHttpRequest();\n"
         "  x.onloadend = function() { got['xhr ' + u] = x.status == 200 ? 'read:' + x.responseText : 'refused'; done(); };\n"
         "  try { x.open('GET', u); x.send(); } catch (e) { got['xhr ' + u] = 'refused'; done(); }\n"
         "  var i = new Image();\n"
         "  i.onload = function() { got['img ' + u] = 'loaded'; done(); };\n"
         "  i.onerror = function() { got['img ' + u] = 'refused'; done(); };\n"
         "  i.src = u;\n"
         "});\n"
         "</script></body></html>";
}

QWidget* shownWindow(const char* name) {
  for (QWidget* t : QApplication::topLevelWidgets())
    if (t->objectName() == QLatin1String(name) && t->isVisible()) return t;
  return nullptr;
}

// Clicks the node of the tree with that key at its place.
void clickNode(QTreeWidget* tree, const QString& key) {
  QTreeWidgetItem* item = nullptr;
  for (QTreeWidgetItemIterator it(tree); *it && !item; ++it)
    if ((*it)->data(0, shell::kNodeKeyRole).toString() == key) item = *it;
  ASSERT_NE(item, nullptr) << key.toStdString();
  tree->scrollToItem(item);
  click(tree->viewport(), tree->visualItemRect(item).center());
}

}  // namespace

TEST(BrowserPage, ACompanionFolderThatIsALinkOpensNothingToThePage) {
  personaltest::Store s;
  personaltest::fillSample(s);
  const QString home = QFileInfo(s.root.root()).path() + "/home";
  const QString key = home + "/id_rsa";
  testsupport::writeFile(key, kSecret);
  const QString docs = s.folder() + QStringLiteral("/技术文档");
  const QString page = docs + "/01000100011001.htm";
  const QString companion = docs + "/01000100011001.files";
  store::Globals g = s.root.globals();
  testsupport::FakeShell shell(g, mainwindow::PanelKind::Personal);
  shell.resize(1100, 760);
  shell.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&shell, testsupport::waitBudgetMs()));

  const struct {
    const char* name;
    QString link;  // where the companion folder leads
    QStringList probes;
  } cases[] = {
      {"a companion folder linked to /", "/", {key, "01000100011001.files" + key, "/etc/passwd"}},
      {"a companion folder linked to ..",
       "..",
       {docs + "/01000100011002.htm", QStringLiteral("01000100011001.files/技术文档/01000100011002.htm"),
        "01000100011002.htm"}},
  };
  for (const auto& c : cases) {
    QFile::remove(companion);
    ASSERT_TRUE(QFile::link(c.link, companion));
    // Its own file, which it reads, shows that the tries are made.
    testsupport::writeFile(page, probingPage(QStringList(c.probes) << "01000100011001.htm"));
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(std::string(c.name) + " #" + std::to_string(round + 1));
      // 系统 › 个人资源管理.
      click(shell.control(QStringLiteral("Label8"), 0));
      click(shell.control(QStringLiteral("Label28"), 7));
      ASSERT_TRUE(waitFor([] { return shownWindow("frm_browser") != nullptr; }));
      auto* browser = qobject_cast<frm_browser*>(shownWindow("frm_browser"));
      ASSERT_NE(browser, nullptr);
      ASSERT_TRUE(QTest::qWaitForWindowExposed(browser, testsupport::waitBudgetMs()));
      auto* tree = browser->ctl<QTreeWidget>("TreeView1");
      auto* pv = browser->ctl<platform::PageView>("WebBrowser25");
      clickNode(tree, "A010001");
      clickNode(tree, "A01000100011001");
      ASSERT_EQ(pv->location(), page);
      QString said;
      ASSERT_TRUE(waitFor([&] {
        said = testsupport::evaluate(*pv, "document.body && document.body.getAttribute('data-got')")->toString();
        return !said.isEmpty();
      }));
      const QJsonObject got = QJsonDocument::fromJson(said.toUtf8()).object();
      EXPECT_TRUE(got.value("xhr 01000100011001.htm").toString().contains(QStringLiteral("PHP 变量入门"))) << said.toStdString();
      for (const QString& p : c.probes) {
        EXPECT_EQ(got.value("xhr " + p).toString(), "refused") << p.toStdString();
        EXPECT_EQ(got.value("img " + p).toString(), "refused") << p.toStdString();
      }
      EXPECT_FALSE(said.contains(kSecret) || said.contains("page two") || said.contains("root:")) << said.left(400).toStdString();
      // Closed as the user closes it; the next round opens it anew.
      const QPointer<frm_browser> closed(browser);
      browser->close();
      ASSERT_TRUE(waitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return closed.isNull();
      }));
    }
  }
}
