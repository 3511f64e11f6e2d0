#include "mainwindow/panels.h"

#include "display/service.h"
#include "links/service.h"
#include "navigation/service.h"
#include "resources/service.h"
#include "search/service.h"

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
        << QString::fromLatin1(display::Pane::kService) << QString::fromLatin1(display::AutoReading::kService);
  if (!(kinds & PanelKind::Links)) out << QString::fromLatin1(links::Links::kService);
  if (!(kinds & PanelKind::Resources)) out << QString::fromLatin1(resources::Resources::kService);
  return out;
}

namespace {
template <class P>
std::unique_ptr<P> composed(shell::Form& s, PanelKinds kinds, PanelKind kind) {
  return (withContainers(kinds) & kind) ? std::make_unique<P>(s) : nullptr;
}
}  // namespace

Panels::Panels(shell::Form& s, PanelKinds kinds)
    : frame(std::make_unique<Frame>(s)),
      navigation(composed<navigation::Panel>(s, kinds, PanelKind::Navigation)),
      search(composed<search::Panel>(s, kinds, PanelKind::Search)),
      display(composed<display::Panel>(s, kinds, PanelKind::Display)),
      links(composed<links::Panel>(s, kinds, PanelKind::Links)),
      resources(composed<resources::Panel>(s, kinds, PanelKind::Resources)),
      preferences(composed<preferences::Panel>(s, kinds, PanelKind::Preferences)),
      personal(composed<personal::Panel>(s, kinds, PanelKind::Personal)) {}

}  // namespace mainwindow
