#include "preferences/loadinfoset.h"

#include "preferences/settingsfiles.h"
#include "store/textfile.h"

namespace preferences {

std::vector<StartAction> startActions(const QString& startactions) {
  std::vector<StartAction> out;
  bool tip = false;
  for (QChar c : startactions) {
    if (c == '0') {
      out.push_back(StartAction::FloatingWindow);
    } else if (c == '1') {
      out.push_back(StartAction::TaskbarProgram);
    } else if (c == '2' && !tip) {
      out.push_back(StartAction::DailyTip);
      tip = true;
    }
  }
  return out;
}

SettingsRead loadinfoset(shell::MainState& st, const store::Globals& g) {
  SettingsRead out;
  const store::Roots& r = g.roots;

  // 1. Message list.
  readMessageList(messageListPath(r), st.infolist);

  // 2. System settings. A missing or short file counts as empty lines, and
  // an interval that the file does not give takes its default.
  const QStringList sys = store::readLines(systemSettingsPath(r)).value_or(QStringList()).mid(0, 6);
  const SystemSettingsValues v = interpretSystemSettings(sys);
  st.searchfieldset = v.searchfieldset;
  st.searchmode = v.fullText ? QStringLiteral("a") : QStringLiteral("S");
  out.searchOption = v.fullText ? 1 : 0;
  st.autoruninterval = readingInterval(v.autorunSeconds);
  st.autoscrollinterval = readingInterval(v.autoscrollSeconds);

  // 3. Picture folder.
  st.picdownfold = readPictureFolder(pictureFolderPath(r));

  // 4. Start-up actions.
  st.startactions = readStartActions(startActionsPath(r));
  out.actions = startActions(st.startactions);

  // 5. Message categories.
  st.infoflags = readMessageCategories(messageCategoriesPath(r));

  // 6. Web link list.
  WebLinks links{st.upgradelinks, st.sitelinks, st.forumlinks};
  parseWebLinks(store::readLines(webLinkListPath(r)).value_or(QStringList()).mid(0, 51), links);
  st.upgradelinks = links.upgradelinks;
  st.sitelinks = links.sitelinks;
  st.forumlinks = links.forumlinks;
  return out;
}

}  // namespace preferences
