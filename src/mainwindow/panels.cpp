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
  // The link authoring tool reads Text16 of the resources' link editor.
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
// The panel made a child of the form when `kind` is composed; nullptr else.
template <class P>
P* composed(shell::Form& s, PanelKinds kinds, PanelKind kind, std::vector<QObject*>& owners) {
  if (!(withContainers(kinds) & kind)) return nullptr;
  if constexpr (std::is_base_of_v<QObject, P>) {
    auto* p = new P(s);
    // A panel's QObject parent is the form's widget (its constructor may
    // have set it already).
    if (p->parent() != s.window()) p->setParent(s.window());
    owners.push_back(p);
    return p;
  } else {
    auto* holder = new PanelHolder<P>(s, s.window());
    owners.push_back(holder);
    return &holder->panel;
  }
}
}  // namespace

Panels::Panels(shell::Form& s, PanelKinds kinds) {
  frame = new Frame(s);  // a child of the form's widget
  owners_.push_back(frame);
  navigation = composed<navigation::Panel>(s, kinds, PanelKind::Navigation, owners_);
  search = composed<search::Panel>(s, kinds, PanelKind::Search, owners_);
  display = composed<display::Panel>(s, kinds, PanelKind::Display, owners_);
  links = composed<links::Panel>(s, kinds, PanelKind::Links, owners_);
  resources = composed<resources::Panel>(s, kinds, PanelKind::Resources, owners_);
  preferences = composed<preferences::Panel>(s, kinds, PanelKind::Preferences, owners_);
  personal = composed<personal::Panel>(s, kinds, PanelKind::Personal, owners_);
}

void Panels::deleteAll() {
  // The last composed first: a panel may still reach those it lies in.
  while (!owners_.empty()) {
    delete owners_.back();
    owners_.pop_back();
  }
  frame = nullptr;
  navigation = nullptr;
  search = nullptr;
  display = nullptr;
  links = nullptr;
  resources = nullptr;
  preferences = nullptr;
  personal = nullptr;
}

}  // namespace mainwindow
