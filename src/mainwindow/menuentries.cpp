/*
 * Keeps a fixed table of drop-down menu entries, each tying an entry number to a caption, a kind
 * and one of three targets: a dialog name, a help page file name, or a position in one of the main
 * state's three link lists. entryAction looks an entry up by number and turns it into what a click
 * does. That is a dialog name, a full page path under kHelpPagesFolder, or a web address that
 * passed isWebAddress. A link entry whose address is missing or refused gets a message for the
 * user instead of a target.
 */
#include "mainwindow/menuentries.h"

#include <QUrl>

namespace mainwindow {

namespace {

using K = EntryKind;
using L = LinkList;

// Order here is only the panel order menuEntries returns, since lookups search by number; with a
// duplicate number findMenuEntry would return the first. A Link entry's last field indexes the
// list named before it, so entry 37 reads upgradelinks[2].
constexpr MenuEntry kEntries[] = {
    // The system menu: the preference dialogs.
    {0, "   系统设置", K::Dialog, "frm_sysset", L::None, 0},
    {1, "   下载设置", K::Dialog, "frm_picupdate", L::None, 0},
    {2, "   升级设置", K::Dialog, "frm_updatei", L::None, 0},
    {3, "   启动设置", K::Dialog, "frm_loginset", L::None, 0},
    {4, "   个性设置", K::Dialog, "frm_picset", L::None, 0},
    {5, "   用户设置", K::Dialog, "frm_userset", L::None, 0},
    {6, "   软件服务信息提示", K::Dialog, "frm_infoset", L::None, 0},
    // The personal resource manager's way in.
    {7, "   个人资源管理", K::Dialog, "frm_browser", L::None, 0},
    // The upgrade menu.
    {35, "   在线升级", K::Link, "", L::Upgrade, 0},
    {36, "   升级下载", K::Link, "", L::Upgrade, 1},
    {37, "   更多下载", K::Link, "", L::Upgrade, 2},
    {38, "   最新升级内容", K::Link, "", L::Upgrade, 3},
    {39, "   插件升级", K::Link, "", L::Upgrade, 4},
    {40, "   学习助手升级", K::Link, "", L::Upgrade, 5},
    // The web menu.
    {16, "   官方网站", K::Link, "", L::Site, 0},
    {17, "   会员网站", K::Link, "", L::Site, 1},
    {18, "   在线测试", K::Link, "", L::Site, 2},
    {19, "   编程服务", K::Link, "", L::Site, 3},
    {20, "   插件平台", K::None, "", L::None, 0},
    {21, "   图书网站", K::None, "", L::None, 0},
    // The forum menu.
    {22, "   技术论坛", K::Link, "", L::Forum, 0},
    {23, "   我的论坛", K::Link, "", L::Forum, 1},
    {24, "   定制服务", K::Link, "", L::Forum, 2},
    {25, "   精华帖子", K::None, "", L::None, 0},
    {26, "   图书论坛", K::None, "", L::None, 0},
    {27, "   插件论坛", K::None, "", L::None, 0},
    // The help menu: local pages.
    {28, "    帮助", K::Page, "help.htm", L::None, 0},
    {29, "   如何购买", K::Page, "buy.htm", L::None, 0},
    {30, "   每日一帖", K::Page, "everyday.htm", L::None, 0},
    {31, "   产品答疑", K::Page, "ans.htm", L::None, 0},
    {32, "  Quorvix家族", K::Page, "tvcp.htm", L::None, 0},
    {33, "  产品价格体系", K::Page, "price.htm", L::None, 0},
    {34, "   会员服务", K::None, "", L::None, 0},
    // The panel of the hidden sixth title.
    {11, "   帮助", K::None, "", L::None, 0},
    {12, "   快速入门", K::None, "", L::None, 0},
    {13, "   常见问题", K::None, "", L::None, 0},
    {14, "   投诉建议", K::None, "", L::None, 0},
    {15, "   关于", K::None, "", L::None, 0},
};

QString linkOf(const MenuEntry& e, const shell::MainState& st) {
  const auto at = [&](const auto& list) {
    // A position past the list's end gives an empty string, e.g. link 5 in a three-address upgrade
    // list, which entryAction reports as having no address.
    return e.link >= 0 && e.link < int(list.size()) ? list[size_t(e.link)] : QString();
  };
  switch (e.list) {
    case L::Upgrade: return at(st.upgradelinks);
    case L::Site: return at(st.sitelinks);
    case L::Forum: return at(st.forumlinks);
    case L::None: break;
  }
  return {};
}

}  // namespace

std::span<const MenuEntry> menuEntries() { return kEntries; }

// Linear search; an unknown number gives nullptr, which entryAction turns into a default action of
// kind None.
const MenuEntry* findMenuEntry(int n) {
  for (const MenuEntry& e : kEntries)
    if (e.entry == n) return &e;
  return nullptr;
}

bool isWebAddress(const QString& address) {
  // StrictMode makes QUrl reject malformed text instead of repairing it.
  const QUrl u(address.trimmed(), QUrl::StrictMode);
  const QString scheme = u.scheme().toLower();
  // The host test refuses addresses such as "http:foo", which parse with a scheme but no host.
  return u.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !u.host().isEmpty();
}

EntryAction entryAction(int n, const shell::MainState& st, const store::Globals& g) {
  const MenuEntry* e = findMenuEntry(n);
  if (!e) return {};
  switch (e->kind) {
    case K::Dialog: return {K::Dialog, QString::fromLatin1(e->target), {}};
    case K::Page:
      // Entry 28, for example, resolves kHelpPagesFolder + "/help.htm" through the data roots'
      // dbFile.
      return {K::Page, g.roots.dbFile(kHelpPagesFolder + QLatin1Char('/') + QString::fromLatin1(e->target)), {}};
    case K::Link: {
      const QString address = linkOf(*e, st).trimmed();
      // The trimmed address is both what is checked and what is returned.
      if (isWebAddress(address)) return {K::Link, address, {}};
      const QString name = QString::fromUtf8(e->caption).trimmed();
      // Both refusals keep kind Link with an empty target, so a caller can tell a refused link
      // from an entry of kind None.
      if (address.isEmpty())
        return {K::Link, {}, QStringLiteral("“%1”没有网址：网址列表中没有它的一行。").arg(name)};
      return {K::Link, {}, QStringLiteral("“%1”的网址“%2”不是网页地址（http 或 https），不打开。").arg(name, address)};
    }
    case K::None: break;
  }
  return {};
}

}  // namespace mainwindow
