/*
 * Starts the Python reference server as a child process, learns its three ports from a file it
 * writes, and drives it with JSON over HTTP on its admin port. The ports stay zero until the
 * constructor has read them, so no admin call works before then. Each admin helper builds a JSON
 * body and goes through Request, which opens a fresh connection per call and throws on any status
 * but 200. The destructor stops and reaps the child and deletes the temporary folder.
 */
#include "ReferenceServer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <filesystem>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "WaitFor.h"
#include "tools/Base64.h"

extern char** environ;

namespace testing_support {

namespace fs = std::filesystem;
namespace beast = boost::beast;
namespace http = beast::http;

ReferenceServer::ReferenceServer(const std::string& scenario) {
  // mkdtemp rewrites the trailing X characters in place, so this must be a writable array.
  char folder[] = "/tmp/vireo-server-XXXXXX";
  if (!mkdtemp(folder)) throw std::runtime_error("mkdtemp failed");
  m_folder = folder;
  const std::string portsFile = m_folder + "/ports.json";
  const std::string script = std::string(VIREO_SOURCE_DIR) + "/server/vireo_server.py";
  const std::string scenarioPath = std::string(VIREO_SOURCE_DIR) + "/server/scenarios/" + scenario;
  // Port 0 for each listener lets the server choose, so the real ports are known only from the
  // ports file.
  std::vector<std::string> args = {"python3", script, "--tcp-port", "0", "--web-port", "0", "--admin-port", "0",
                                   "--scenario", scenarioPath, "--ports-file", portsFile};
  std::vector<char*> argv;
  // argv points into the strings held by args, so args must outlive the spawn.
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  // The child's standard output goes to /dev/null, while its standard error stays shared with the
  // test.
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  // The p variant searches PATH for python3, and environ passes the test's environment on.
  const int result = posix_spawnp(&m_pid, "python3", &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (result != 0) throw std::runtime_error("cannot start the reference server");
  // The file's mere existence is taken as the sign that the server is ready.
  if (!WaitFor([&] { return fs::exists(portsFile); }))
    throw std::runtime_error("the reference server did not start");
  std::ifstream ports(portsFile);
  Json::Value value;
  ports >> value;
  // asUInt is narrowed to unsigned short by the cast.
  m_tcpPort = static_cast<unsigned short>(value["tcp"].asUInt());
  m_webPort = static_cast<unsigned short>(value["web"].asUInt());
  m_adminPort = static_cast<unsigned short>(value["admin"].asUInt());
}

ReferenceServer::~ReferenceServer() {
  if (m_pid > 0) {
    kill(m_pid, SIGTERM);
    // Waiting after SIGTERM reaps the child, so it does not stay behind as a zombie.
    waitpid(m_pid, nullptr, 0);
  }
  // The error_code overload keeps a failed removal from throwing out of a destructor.
  std::error_code ignored;
  fs::remove_all(m_folder, ignored);
}

Json::Value ReferenceServer::Request(const std::string& method, const std::string& target,
                                     const std::string& body) const {
  boost::asio::io_context io;
  beast::tcp_stream stream(io);
  stream.connect(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), m_adminPort));
  // Beast encodes the HTTP version as 11 for 1.1.
  http::request<http::string_body> request(http::string_to_verb(method), target, 11);
  request.set(http::field::host, "127.0.0.1");
  request.set(http::field::content_type, "application/json");
  request.body() = body;
  // Sets Content-Length from the body, which is 0 for a GET.
  request.prepare_payload();
  http::write(stream, request);
  beast::flat_buffer buffer;
  http::response<http::string_body> response;
  http::read(stream, buffer, response);
  beast::error_code ignored;
  stream.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
  Json::Value value;
  // The body is parsed before the status check so that the message in its "error" field can go
  // into the exception.
  std::istringstream(response.body()) >> value;
  if (response.result_int() != 200)
    throw std::runtime_error(method + " " + target + ": " + value["error"].asString());
  return value;
}

Json::Value ReferenceServer::Get(const std::string& target) const { return Request("GET", target, ""); }

Json::Value ReferenceServer::Post(const std::string& target, const Json::Value& body) const {
  // Uses the default StreamWriterBuilder settings for the serialization.
  return Request("POST", target, Json::writeString(Json::StreamWriterBuilder(), body));
}

Json::Value ReferenceServer::Received(int connection) const {
  return Get("/admin/terminals/" + std::to_string(connection) + "/received");
}

// Push(1, 5, 2, "x") posts {"main_type":5,"sub_type":2,"body":"x"} to /admin/terminals/1/send.
void ReferenceServer::Push(int connection, int mainType, int subType, const std::string& body) const {
  Json::Value message;
  message["main_type"] = mainType;
  message["sub_type"] = subType;
  message["body"] = body;
  Post("/admin/terminals/" + std::to_string(connection) + "/send", message);
}

// Base64 lets arbitrary bytes, NUL included, travel inside a JSON string.
void ReferenceServer::PushRaw(int connection, const std::string& bytes) const {
  Json::Value message;
  std::string encoded;
  tools::EncodeBase64(bytes, encoded);
  message["raw_base64"] = encoded;
  Post("/admin/terminals/" + std::to_string(connection) + "/send", message);
}

void ReferenceServer::StallHttp(const std::string& path) const {
  Json::Value stall;
  stall["path"] = path;
  stall["stall"] = true;
  Post("/admin/http", stall);
}

void ReferenceServer::ClearHttp() const {
  Json::Value clear;
  clear["clear"] = true;
  Post("/admin/http", clear);
}

void ReferenceServer::Close(int connection, bool reset) const {
  Json::Value message;
  message["reset"] = reset;
  Post("/admin/terminals/" + std::to_string(connection) + "/close", message);
}

// Keeps today's local date and replaces only the time of day; mktime reads the struct as local
// time, so HoldClockAt(9, 30, 0) sends the epoch seconds of 09:30:00 today.
void ReferenceServer::HoldClockAt(int hour, int minute, int second) const {
  std::time_t now = std::time(nullptr);
  std::tm today{};
  localtime_r(&now, &today);
  today.tm_hour = hour;
  today.tm_min = minute;
  today.tm_sec = second;
  Json::Value clock;
  clock["fixed"] = static_cast<Json::Int64>(std::mktime(&today));
  Post("/admin/clock", clock);
}

std::string ReferenceServer::RegisteredSettings(int clientId, int type, int tray) const {
  return "[Deploy]\nClientId=" + std::to_string(clientId) + "\nBasicAddr=127.0.0.1:" + std::to_string(m_webPort) +
         "\nFullScreen=0\n[Version]\ntype=" + std::to_string(type) + "\ntray=" + std::to_string(tray) + "\n";
}

}  // namespace testing_support
