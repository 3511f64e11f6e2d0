#pragma once
// Components: the files the program installs into its system folder and
// "registers" there. Registering records the component in the registry file
// of the system folder; only library files (.ocx, .dll) can be registered.
#include <QString>
#include <QStringList>
#include <vector>

namespace platform {

struct ComponentFile {
  QString source;  // name in the component folder
  QString target;  // name written in the system folder
};

struct ComponentSet {
  QString procedure;
  std::vector<ComponentFile> files;  // copied in this order
  QStringList entries;               // then registered in this order
};

// The twelve sets of the first-run installation, in their order.
const std::vector<ComponentSet>& installationSets();
// The set that takes no part in the installation.
const ComponentSet& scrrunSet();
// The Flash files checked and installed at every start.
const ComponentSet& flashSet();

struct InstallStep {
  enum Kind { Copy, Register } kind;
  QString name;
  bool ok;
};

class ComponentInstaller {
 public:
  ComponentInstaller(QString sourceFolder, QString systemFolder);

  // Copies one file over any existing one; false when it is missing or
  // cannot be written.
  bool copyFile(const QString& source, const QString& target);
  // Registers a component already in the system folder.
  bool registerComponent(const QString& entry);
  // Copies a set's files, then registers its entries; every step stands
  // alone, a failure is recorded and the next step runs.
  void runSet(const ComponentSet& set);
  // setregmore: the twelve sets in order.
  void runInstallation();

  const std::vector<InstallStep>& steps() const { return steps_; }
  QString registryFile() const;
  // The components recorded as registered.
  QStringList registered() const;

 private:
  QString source_;
  QString system_;
  std::vector<InstallStep> steps_;
};

}  // namespace platform
