#pragma once

#include "backup/restore_plan.h"

#include <QDialog>
#include <QString>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// What the confirmation shown before a dropped backup is restored tells the user.
struct RestoreConfirmationRequest {
  QString file;
  bool dataBackup = false;  // a ".ybf": anything outside the program data folder is suspicious
  bool truncated = false;
  // The plan for a destination folder (empty: every record to its own place).
  std::function<RestorePlan(const QString& toFolder)> plan;
  // Not empty when the backup holds Windows paths that only a destination folder places: offered.
  QString suggestedFolder;
  QWidget* owner = nullptr;
};

struct RestoreDecision {
  bool accepted = false;
  bool includeNeedingConsent = false;  // also write the files listed separately
  QString toFolder;                    // the chosen destination, when one was offered
};

// The confirmation: files created and overwritten, the folders written into, the files outside the
// home folder (or, for a data backup, outside the program data folder) listed separately behind a
// box the user must tick, and for Windows paths the destination folder.
class RestoreConfirmationDialog : public QDialog {
  Q_OBJECT

 public:
  explicit RestoreConfirmationDialog(const RestoreConfirmationRequest& request);
  RestoreDecision decision() const;

 private:
  void Refresh();
  void ChooseFolder();

  RestoreConfirmationRequest request_;
  QLabel* summary_ = nullptr;
  QPlainTextEdit* folders_ = nullptr;
  QLabel* consentLabel_ = nullptr;
  QPlainTextEdit* consentList_ = nullptr;
  QCheckBox* consent_ = nullptr;
  bool consentShown_ = false;
  QLineEdit* folder_ = nullptr;
};

// Asks the user; tests answer through the handler instead.
RestoreDecision AskRestoreConfirmation(const RestoreConfirmationRequest& request);
using RestoreConfirmationHandler = std::function<RestoreDecision(const RestoreConfirmationRequest&)>;
void SetRestoreConfirmationHandlerForTesting(RestoreConfirmationHandler handler);
