#pragma once
// The main window's panels on the fake shell over a small data root holding
// the given rows and their search index, shown, with the start-up index
// check done.
#include <QTest>
#include <functional>
#include <memory>

#include "search/panel.h"
#include "search/indexcheck.h"
#include "search/index.h"
#include "searchfixture.h"
#include "support/click.h"
#include "support/fakeshell.h"
#include "support/wait.h"

namespace searchtest {

struct ShellHost : testsupport::FormDriver {
  testsupport::DataRoot root;
  store::Globals g;
  std::unique_ptr<testsupport::FakeShell> shell;
  search::Panel* panel = nullptr;

  // The search panels and the page they open records into (navigation, whose
  // frame they lie in, comes with them).
  static constexpr mainwindow::PanelKinds kPanels = mainwindow::PanelKind::Search | mainwindow::PanelKind::Display;

  // beforeShow: state the window has before it is shown; kinds: the panels
  // composed.
  explicit ShellHost(const std::vector<Row>& rows,
                     const std::function<void(shell::MainState&)>& beforeShow = {},
                     mainwindow::PanelKinds kinds = kPanels) {
    root.builder().writeOtherDatabases();
    addRows(root.builder(), rows);
    search::buildIndex(*openContent(root));
    g = root.globals();
    shell = std::make_unique<testsupport::FakeShell>(g, kinds);
    form = shell.get();
    panel = shell->panels().search;
    if (beforeShow) beforeShow(shell->state());
    // The tab panes, as the window's start-up shows them.
    shell->show(QStringLiteral("usekz"));
    shell->show();
    testsupport::require(QTest::qWaitForWindowExposed(shell.get(), testsupport::waitBudgetMs()), "the window shown");
    testsupport::require(testsupport::waitFor([this] { return !panel->indexCheck().checkingIndex(); }), "the index checked");
  }
};

}  // namespace searchtest
