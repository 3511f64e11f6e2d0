#include "mainwindow/panels.h"

#include "display/service.h"
#include "links/service.h"
#include "navigation/service.h"
#include "resources/service.h"
#include "search/service.h"

#include <type_traits>

namespace mainwindow {

PanelKinds withContainers(PanelKinds kinds) {
  if (kinds & PanelKind::Links) kinds |= PanelKind::Display | PanelKind::Search;
  // The link authoring tool asks the resources' link editor for its box's
  // text (resources::Resources::linkEditorText).
  if (kinds & PanelKind::Links) kinds |= PanelKind::Resources;
  if (kinds & PanelKind::Search) kinds |= PanelKind::Navigation;
  return kinds;
}

QStringList servicesLeftOut(PanelKinds kinds) {
  kinds = withContainers(kinds);
  QStringList out;
  if (!(kinds & PanelKind::Navigation)) out << QString::fromLatin1(navigation::Sections::kService);
  if (!(kinds & PanelKind::Search))
    out << QString::fromLatin1(search::Batch::kService) << QString::fromLatin1(search::Views::kService);
  if (!(kinds & PanelKind::Display))
    out << QString::fromLatin1(display::Records::kService) << QString::fromLatin1(display::Pages::kService)
        << QString::fromLatin1(display::Pane::kService) << QString::fromLatin1(display::AutoReading::kService)
        << QString::fromLatin1(display::ContentPage::kService) << QString::fromLatin1(display::TreeClicks::kService);
  if (!(kinds & PanelKind::Links)) out << QString::fromLatin1(links::Links::kService);
  if (!(kinds & PanelKind::Resources)) out << QString::fromLatin1(resources::Resources::kService);
  return out;
}

namespace {
// The panel made a child of the form's widget when `kind` is composed;
// nullptr else.
template <class P>
P* composed(shell::Form& s, PanelKinds kinds, PanelKind kind) {
  static_assert(std::is_base_of_v<QObject, P>, "a panel is a QObject");
  if (!(withContainers(kinds) & kind)) return nullptr;
  auto* p = new P(s);
  // Its constructor may have made it the widget's child already.
  if (p->parent() != s.window()) p->setParent(s.window());
  return p;
}

// Deletes the panel and forgets it.
template <class P>
void deleted(P*& panel) {
  delete panel;
  panel = nullptr;
}
}  // namespace

Panels::Panels(shell::Form& s, PanelKinds kinds) {
  frame = new Frame(s);  // a child of the form's widget
  navigation = composed<navigation::Panel>(s, kinds, PanelKind::Navigation);
  search = composed<search::Panel>(s, kinds, PanelKind::Search);
  display = composed<display::Panel>(s, kinds, PanelKind::Display);
  links = composed<links::Panel>(s, kinds, PanelKind::Links);
  resources = composed<resources::Panel>(s, kinds, PanelKind::Resources);
  preferences = composed<preferences::Panel>(s, kinds, PanelKind::Preferences);
  personal = composed<personal::Panel>(s, kinds, PanelKind::Personal);
}

void Panels::deleteAll() {
  // The last composed first: a panel may still reach those it lies in.
  deleted(personal);
  deleted(preferences);
  deleted(resources);
  deleted(links);
  deleted(display);
  deleted(search);
  deleted(navigation);
  deleted(frame);
}

}  // namespace mainwindow
