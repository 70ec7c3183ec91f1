#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QLocalServer;
class QLocalSocket;
struct InstanceClaim;

// A local socket through which one process of the program hands a request (a list of words) to the
// one that runs already. Only the same user is served: the socket lies in a folder only the user can
// enter (platform/runtime_folder.h), and each side checks the other's user id as well. Processes
// that use the same socket path take turns on the lock "<path>.lock" to look for a listener and to
// start or stop listening, so of two processes starting at once exactly one listens.

// Listens at a socket path and hands each request received to the handler, in order. A request is
// acknowledged to its sender as soon as it is read whole; the handler runs afterwards from the event
// loop, so a box it opens never holds the sender up.
// (No Q_OBJECT: it has no signals, and the room's moc unit would bring the X11 hotkey code into
// `kavelin --toggle`.)
class InstanceListener : public QObject {
 public:
  explicit InstanceListener(const QString& socketPath, QObject* parent = nullptr);
  // Closes (see Close).
  ~InstanceListener() override;

  // Requests received before a handler is set wait for it; setting one hands them over.
  void SetHandler(std::function<void(const QStringList& request)> handler);
  // Stops listening and removes the socket, under the lock, so a start from now on listens itself
  // instead of handing over to a process on its way out.
  void Close();

 private:
  friend InstanceClaim ListenOrHandOver(const QString&, const QStringList&, int);
  // Removes a socket left by a process that ended and listens; the caller holds the lock.
  bool ListenLocked(QString* problem);
  void AcceptConnections();
  void Serve(QLocalSocket* connection);
  void Deliver(const QStringList& request);

  QString path_;
  QLocalServer* server_ = nullptr;
  std::function<void(const QStringList&)> handler_;
  std::vector<QStringList> waiting_;
};

struct InstanceClaim {
  enum class Outcome {
    Listening,   // nobody was listening: this process now is, through `listener`
    HandedOver,  // the listening process took the request
    NotRunning,  // (HandOverRequest only) nobody is listening
    NoAnswer,    // a process is listening but did not take the request in time
    Failed,      // the socket could not be reached or made: `problem` says why
  };
  Outcome outcome = Outcome::Failed;
  std::unique_ptr<InstanceListener> listener;
  QString problem;
};

// Hands `request` to the process listening at `socketPath` and waits up to `answerTimeoutMs` for its
// acknowledgement; when nobody listens there (no socket, or one left by a process that ended), starts
// listening instead. Needs a QCoreApplication; the listener then lives in the calling thread.
InstanceClaim ListenOrHandOver(const QString& socketPath, const QStringList& request, int answerTimeoutMs);

// The same without ever listening: NotRunning when nobody listens.
InstanceClaim HandOverRequest(const QString& socketPath, const QStringList& request, int answerTimeoutMs);

// The bytes of a request on the socket: its length (4 bytes, big-endian), then each word in UTF-8
// followed by a NUL byte. A request is at most kMaxInstanceRequestBytes long.
inline constexpr int kMaxInstanceRequestBytes = 1 << 20;
QByteArray EncodeInstanceRequest(const QStringList& request);
enum class RequestFrame { Incomplete, Complete, Bad };
// Reads the request at the start of `bytes` into `request` when it is all there.
RequestFrame DecodeInstanceRequest(const QByteArray& bytes, QStringList* request);
