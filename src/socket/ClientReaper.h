#pragma once
// Ends TcpClients whose last owner let go of them on the client's own network
// thread, which cannot join itself. Its one thread belongs to the process and is
// joined at the process's end; clients still queued then are ended there.

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace net {

class TcpClient;

class ClientReaper {
 public:
  static ClientReaper& Instance();

  void Adopt(TcpClient* client);

 private:
  ClientReaper();
  ~ClientReaper();
  void Run();

  std::mutex m_lock;
  std::condition_variable m_changed;
  std::deque<TcpClient*> m_clients;
  bool m_ending = false;
  std::thread m_thread;  // last: starts once everything above exists
};

}  // namespace net
