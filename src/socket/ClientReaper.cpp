/*
 * Deletes adopted TcpClients on one process-wide thread. Adopt queues a pointer under the lock and
 * wakes Run, which deletes each client outside the lock so a slow destructor never blocks Adopt.
 * The destructor sets m_ending and joins, and Run empties the queue before it returns.
 */
#include "socket/ClientReaper.h"

#include "socket/TcpClient.h"

namespace net {

ClientReaper& ClientReaper::Instance() {
  static ClientReaper reaper;
  return reaper;
}

ClientReaper::ClientReaper() : m_thread([this] { Run(); }) {}

ClientReaper::~ClientReaper() {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_ending = true;
  }
  m_changed.notify_all();
  m_thread.join();
}

void ClientReaper::Adopt(TcpClient* client) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_clients.push_back(client);
  }
  m_changed.notify_all();
}

void ClientReaper::Run() {
  std::unique_lock<std::mutex> guard(m_lock);
  for (;;) {
    m_changed.wait(guard, [this] { return m_ending || !m_clients.empty(); });
    if (m_clients.empty()) return;  // ending, and nothing left
    TcpClient* client = m_clients.front();
    m_clients.pop_front();
    guard.unlock();
    // The lock is released around the delete, so Adopt can keep queueing while a client is being
    // ended.
    delete client;
    guard.lock();
  }
}

}  // namespace net
