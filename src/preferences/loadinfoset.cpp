#include "preferences/loadinfoset.h"

#include "preferences/settingsfiles.h"
#include "store/textfile.h"

namespace preferences {

void runStartActions(const QString& startactions, const SettingsHooks& hooks) {
  bool tipShown = false;
  for (QChar c : startactions) {
    if (c == '0') {
      if (hooks.fdshellec) hooks.fdshellec();
    } else if (c == '1') {
      if (hooks.mainshellec) hooks.mainshellec();
    } else if (c == '2') {
      if (!tipShown && hooks.showDailyTip) hooks.showDailyTip();
      tipShown = true;
    }
  }
}

void loadinfoset(mainwindow::MainState& st, const store::Globals& g, const SettingsHooks& hooks) {
  const store::Roots& r = g.roots;

  // 1. Message list.
  readMessageList(messageListPath(r), st.infolist);

  // 2. System settings. A missing or short file counts as empty lines, and
  // an interval that the file does not give takes its default.
  const QStringList sys = store::readLines(systemSettingsPath(r)).value_or(QStringList()).mid(0, 6);
  const SystemSettingsValues v = interpretSystemSettings(sys);
  st.searchfieldset = v.searchfieldset;
  st.searchmode = v.fullText ? QStringLiteral("a") : QStringLiteral("S");
  if (hooks.chooseSearchOption) hooks.chooseSearchOption(v.fullText ? 1 : 0);
  st.autoruninterval = readingInterval(v.autorunSeconds);
  st.autoscrollinterval = readingInterval(v.autoscrollSeconds);

  // 3. Picture folder.
  st.picdownfold = readPictureFolder(pictureFolderPath(r));

  // 4. Start-up actions.
  st.startactions = readStartActions(startActionsPath(r));
  runStartActions(st.startactions, hooks);

  // 5. Message categories.
  st.infoflags = readMessageCategories(messageCategoriesPath(r));

  // 6. Web link list.
  WebLinks links{st.upgradelinks, st.sitelinks, st.forumlinks};
  parseWebLinks(store::readLines(webLinkListPath(r)).value_or(QStringList()).mid(0, 51), links);
  st.upgradelinks = links.upgradelinks;
  st.sitelinks = links.sitelinks;
  st.forumlinks = links.forumlinks;
}

}  // namespace preferences
