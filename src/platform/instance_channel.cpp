/*
 * Carries a request, framed as a big-endian length followed by NUL-terminated UTF-8 words, over a
 * local socket from a starting process to one that already listens. ListenOrHandOver and
 * HandOverRequest both take the lock file beside the socket and try Connect, then release the lock
 * before AwaitAcknowledgement waits for the single answer byte. Only ListenOrHandOver turns
 * NotRunning into a new InstanceListener, and it does so while still holding the lock. The
 * listener reads each accepted connection in Serve until DecodeInstanceRequest reports a whole
 * frame, acknowledges it, and passes it to Deliver. Deliver queues requests in waiting_ until
 * SetHandler is called, and posts them to the event loop after that.
 */
#include "platform/instance_channel.h"

#include "platform/file_lock.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QtEndian>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The one byte the listener writes back once a whole request is read; AwaitAcknowledgement fails
// on any other byte.
constexpr char kAcknowledgement = '\x06';
constexpr int kConnectTimeoutMs = 5000;
// Size of the length prefix in front of every encoded request body.
constexpr int kHeaderBytes = 4;

QString LockPath(const QString& socketPath) { return socketPath + QStringLiteral(".lock"); }

// The user at the other end of a connected local socket is this process's user.
bool PeerIsThisUser(qintptr descriptor) {
  struct ucred peer {};
  socklen_t size = sizeof peer;
  // A failed query counts as another user, so the connection is refused.
  if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return false;
  return peer.uid == ::geteuid();
}

// Builds a claim with no listener; only the Listening path of ListenOrHandOver fills `listener`.
InstanceClaim Outcome(InstanceClaim::Outcome outcome, const QString& problem = QString()) {
  InstanceClaim claim;
  claim.outcome = outcome;
  claim.problem = problem;
  return claim;
}

// Connects to the listener at `path` and writes the request; the caller holds the lock. NotRunning
// when nobody listens there; HandedOver here means only "written".
InstanceClaim Connect(QLocalSocket& socket, const QString& path, const QStringList& request) {
  using O = InstanceClaim::Outcome;
  socket.connectToServer(path);
  if (!socket.waitForConnected(kConnectTimeoutMs)) {
    // Only a missing or refusing socket means nobody listens; a refused connection is what a
    // socket file left by an ended process gives.
    const QLocalSocket::LocalSocketError error = socket.error();
    if (error == QLocalSocket::ServerNotFoundError || error == QLocalSocket::ConnectionRefusedError)
      return Outcome(O::NotRunning);
    return Outcome(O::Failed, socket.errorString());
  }
  // Checked before anything is written, so a request never reaches a socket that another user
  // owns.
  if (!PeerIsThisUser(socket.socketDescriptor()))
    return Outcome(O::Failed, QStringLiteral("%1 belongs to another user").arg(path));
  socket.write(EncodeInstanceRequest(request));
  // One wait may flush only part of the buffer, so it is repeated until nothing is left; a stalled
  // write counts as NoAnswer, not Failed.
  while (socket.bytesToWrite() > 0) {
    if (!socket.waitForBytesWritten(kConnectTimeoutMs)) return Outcome(O::NoAnswer);
  }
  return Outcome(O::HandedOver);
}

// Waits, without the lock, for the listener to acknowledge the request written on `socket`.
InstanceClaim AwaitAcknowledgement(QLocalSocket& socket, int answerTimeoutMs) {
  using O = InstanceClaim::Outcome;
  // The answer may already be buffered, and then no wait is needed. A timeout means the listener
  // is alive but slow; any other error, such as the peer closing first, is a failure.
  if (!socket.bytesAvailable() && !socket.waitForReadyRead(answerTimeoutMs)) {
    if (socket.error() == QLocalSocket::SocketTimeoutError) return Outcome(O::NoAnswer);
    return Outcome(O::Failed, QStringLiteral("the running program closed the connection without taking the request"));
  }
  char answer = 0;
  if (!socket.getChar(&answer) || answer != kAcknowledgement)
    return Outcome(O::Failed, QStringLiteral("the running program answered something unexpected"));
  return Outcome(O::HandedOver);
}

}  // namespace

// Example: {"a", "bc"} gives the body "a\0bc\0" of 5 bytes, so the result is 00 00 00 05 followed
// by those bytes; an empty list gives only the four zero header bytes.
QByteArray EncodeInstanceRequest(const QStringList& request) {
  QByteArray body;
  for (const QString& word : request) body += word.toUtf8() + '\0';
  QByteArray bytes(kHeaderBytes, '\0');
  qToBigEndian(static_cast<quint32>(body.size()), bytes.data());
  return bytes + body;
}

RequestFrame DecodeInstanceRequest(const QByteArray& bytes, QStringList* request) {
  if (bytes.size() < kHeaderBytes) return RequestFrame::Incomplete;
  const quint32 length = qFromBigEndian<quint32>(bytes.constData());
  // The limit is checked before the body has all arrived, so a huge length is rejected at once
  // instead of being buffered up to.
  if (length > static_cast<quint32>(kMaxInstanceRequestBytes)) return RequestFrame::Bad;
  if (bytes.size() < kHeaderBytes + static_cast<qsizetype>(length)) return RequestFrame::Incomplete;
  const QByteArray body = bytes.mid(kHeaderBytes, length);
  // Every word ends in NUL, so this check also guarantees that indexOf below always finds a
  // terminator and `end` is never -1.
  if (!body.isEmpty() && !body.endsWith('\0')) return RequestFrame::Bad;
  // `request` is touched only for a Complete frame; any bytes after the frame are ignored.
  request->clear();
  for (qsizetype start = 0; start < body.size();) {
    const qsizetype end = body.indexOf('\0', start);
    // Two adjacent NULs give an empty word, so empty words survive the round trip.
    request->append(QString::fromUtf8(body.constData() + start, end - start));
    start = end + 1;
  }
  return RequestFrame::Complete;
}

InstanceListener::InstanceListener(const QString& socketPath, QObject* parent)
    : QObject(parent), path_(socketPath), server_(new QLocalServer(this)) {
  connect(server_, &QLocalServer::newConnection, this, &InstanceListener::AcceptConnections);
}

InstanceListener::~InstanceListener() { Close(); }

bool InstanceListener::ListenLocked(QString* problem) {
  // Nobody answered at the path, so what lies there is a socket of a process that ended.
  QLocalServer::removeServer(path_);
  // Runs only under the lock held by ListenOrHandOver, so no other process can make the socket
  // between its removal and listen.
  if (server_->listen(path_)) return true;
  *problem = server_->errorString();
  return false;
}

void InstanceListener::Close() {
  if (!server_->isListening()) return;
  // With the lock held, a starter either finds the listener still open or finds the socket gone,
  // never something in between.
  const ExclusiveFileLock lock(LockPath(path_));
  server_->close();
}

void InstanceListener::SetHandler(std::function<void(const QStringList& request)> handler) {
  handler_ = std::move(handler);
  // The queue is emptied before delivering; with the handler set now, Deliver posts each request
  // in arrival order instead of queuing it again.
  std::vector<QStringList> waiting;
  waiting.swap(waiting_);
  for (const QStringList& request : waiting) Deliver(request);
}

void InstanceListener::AcceptConnections() {
  while (QLocalSocket* connection = server_->nextPendingConnection()) {
    // Each accepted connection frees itself once it disconnects.
    connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
    if (!PeerIsThisUser(connection->socketDescriptor())) {
      // A connection from another user is dropped without reading anything from it.
      connection->abort();
      connection->deleteLater();
      continue;
    }
    Serve(connection);
  }
}

// Reads the connection's request as it comes in, acknowledges it and hands it on; anything that is
// not a request ends the connection.
void InstanceListener::Serve(QLocalSocket* connection) {
  // Shared so that every call of the stored lambda appends to one buffer that grows across
  // readyRead signals.
  auto received = std::make_shared<QByteArray>();
  auto readMore = [this, connection, received] {
    received->append(connection->readAll());
    QStringList request;
    switch (DecodeInstanceRequest(*received, &request)) {
      case RequestFrame::Incomplete:
        return;
      case RequestFrame::Bad:
        // A bad frame ends the connection with no acknowledgement, so the sender's
        // AwaitAcknowledgement reports a failure.
        connection->abort();
        return;
      case RequestFrame::Complete:
        // One request per connection: whatever follows is not read.
        disconnect(connection, &QLocalSocket::readyRead, this, nullptr);
        // disconnectFromServer waits until pending data is written, so the acknowledgement still
        // goes out before the close.
        connection->write(&kAcknowledgement, 1);
        connection->disconnectFromServer();
        // Delivered after the acknowledgement, so the sender is released before the handler runs.
        Deliver(request);
        return;
    }
  };
  connect(connection, &QLocalSocket::readyRead, this, readMore);
  // Bytes that came before the signal was connected raise no new readyRead, so they are read now.
  if (connection->bytesAvailable() > 0) readMore();
}

void InstanceListener::Deliver(const QStringList& request) {
  if (!handler_) {
    waiting_.push_back(request);
    return;
  }
  // From the event loop, not from inside the socket's signal: the handler may open a box.
  QTimer::singleShot(0, this, [this, request] {
    // The handler is looked up when the event runs, not when it was posted; with `this` as
    // context, the call is dropped if the listener is destroyed first.
    if (handler_) handler_(request);
  });
}

InstanceClaim ListenOrHandOver(const QString& socketPath, const QStringList& request, int answerTimeoutMs) {
  using O = InstanceClaim::Outcome;
  // Declared outside the locked block so the connection outlives the lock and the wait for the
  // answer happens with the lock released.
  QLocalSocket socket;
  {
    const ExclusiveFileLock lock(LockPath(socketPath));
    if (!lock.locked()) return Outcome(O::Failed, QStringLiteral("cannot lock %1").arg(LockPath(socketPath)));
    InstanceClaim connected = Connect(socket, socketPath, request);
    // Still under the lock, so when two processes both find nobody, the second one connects to the
    // first one's new listener instead of replacing it.
    if (connected.outcome == O::NotRunning) {
      auto listener = std::make_unique<InstanceListener>(socketPath);
      QString problem;
      if (!listener->ListenLocked(&problem)) return Outcome(O::Failed, problem);
      InstanceClaim listening = Outcome(O::Listening);
      listening.listener = std::move(listener);
      return listening;
    }
    // Failed and NoAnswer from the write step are returned unchanged.
    if (connected.outcome != O::HandedOver) return connected;
  }
  return AwaitAcknowledgement(socket, answerTimeoutMs);
}

// Same locking and wait as ListenOrHandOver, except that NotRunning goes back to the caller and no
// listener is started.
InstanceClaim HandOverRequest(const QString& socketPath, const QStringList& request, int answerTimeoutMs) {
  using O = InstanceClaim::Outcome;
  QLocalSocket socket;
  {
    const ExclusiveFileLock lock(LockPath(socketPath));
    if (!lock.locked()) return Outcome(O::Failed, QStringLiteral("cannot lock %1").arg(LockPath(socketPath)));
    InstanceClaim connected = Connect(socket, socketPath, request);
    if (connected.outcome != O::HandedOver) return connected;
  }
  return AwaitAcknowledgement(socket, answerTimeoutMs);
}
