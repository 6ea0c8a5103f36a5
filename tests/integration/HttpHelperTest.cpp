/*
 * Exercises the HTTP helper's one-shot GET. Each test starts a scripted local server that plays
 * back a fixed response, sends one request through GetAsync on a private io_context, and checks
 * the outcome. That outcome is either the body or a failure tagged with the step where it ended:
 * URL, resolve, connect, read or answer. The tests pin down the exact request bytes, how bodies
 * are framed and limited, and which failures never reach the network. They also check that a
 * stalled server is cut off by the time limit.
 */
#include "http/HttpHelper.h"

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <chrono>
#include <cstdio>
#include <optional>

#include "ScriptedHttpServer.h"
#include "http/HttpSession.h"

namespace {

using namespace std::chrono_literals;
using testing_support::ScriptedHttpServer;
using tools::FailedStep;

// One exchange on a loop of the test's own, run until it has ended.
tools::Outcome<std::string> Get(const std::string& url, std::chrono::milliseconds timeLimit = http::kHttpTimeLimit) {
  // The io_context exists only for this call, so run() returns once the helper's work on it is
  // done. By then the callback has stored the single outcome that is returned.
  boost::asio::io_context io;
  std::optional<tools::Outcome<std::string>> result;
  http::HttpHelper::Instance().GetAsync(
      io, url, [&](tools::Outcome<std::string> answer) { result = std::move(answer); }, timeLimit);
  io.run();
  return *std::move(result);
}

// Gives the body on success and the failure text otherwise, so a case can compare either one
// against a single string.
std::string Answer(const tools::Outcome<std::string>& outcome) { return outcome ? *outcome : outcome.Why().text; }

std::string Response(const std::string& statusLine, const std::string& body) {
  // Frames the body by Content-Length; for the body "{}" this writes Content-Length: 2.
  return "HTTP/1.1 " + statusLine + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

TEST(HttpHelper, SendsTheWholeUrlAndOnlyHostAndUserAgent) {
  ScriptedHttpServer server(Response("200 OK", "{}"));
  const std::string url = server.Url("/api/manage/getservertime");
  const auto result = Get(url);
  // The request line carries the whole absolute URL, not just the path, and the Host header names
  // the address without its port.
  EXPECT_EQ(server.LastRequest(),
            "GET " + url + " HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: Boost.Beast/144\r\n\r\n");
  ASSERT_TRUE(result) << result.Why().text;
  EXPECT_EQ(*result, "{}");
}

TEST(HttpHelper, HttpsIsPlainTcpToo) {
  ScriptedHttpServer server(Response("200 OK", "ok"));
  // The https scheme is accepted, but the exchange runs as plain HTTP over TCP, so the scripted
  // server still reads the request line in the clear.
  const std::string url = "https://127.0.0.1:" + std::to_string(server.Port()) + "/Base/WS";
  EXPECT_TRUE(Get(url));
  // rfind at position 0 tests for a prefix: the result is 0 only when the text starts with the
  // request line.
  EXPECT_EQ(server.LastRequest().rfind("GET " + url + " HTTP/1.1\r\n", 0), 0u);
}

TEST(HttpHelper, RefusesUnknownSchemesWithoutSending) {
  ScriptedHttpServer server(Response("200 OK", "ok"));
  // Neither an unknown scheme nor a missing one gets past the URL step. The failure text repeats
  // the URL after a fixed prefix, and no connection ever reaches the server.
  for (const std::string& url : {"ftp://127.0.0.1:" + std::to_string(server.Port()) + "/x",
                                "127.0.0.1:" + std::to_string(server.Port()) + "/x"}) {
    const auto result = Get(url);
    ASSERT_TRUE(result.FailedAt(FailedStep::kUrl)) << url;
    EXPECT_EQ(result.Why().text, "http_error_url，url为：" + url);
  }
  EXPECT_EQ(server.Connections(), 0);
}

TEST(HttpHelper, TakesEveryBodyWhateverTheStatus) {
  const struct {
    std::string response;
    bool ok;
    std::string result;
  } cases[] = {
      {Response("500 Internal Server Error", "server broke"), true, "server broke"},
      // A body of exactly "-1" is the server saying it failed.
      {Response("200 OK", "-1"), false, "-1"},
      {Response("200 OK", "-1\n"), true, "-1\n"},
      {Response("404 Not Found", ""), true, ""},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\n天\r\n3\r\n气\r\n0\r\n\r\n", true, "天气"},
      {"HTTP/1.1 200 OK\r\n\r\nto the end of the connection", true, "to the end of the connection"},
      {Response("200 OK", "{\"msg\":\"坏\xff\"}"), true, "{\"msg\":\"坏\"}"},
  };
  // The status line never matters: a 500 or 404 body is a success. Only a body of exactly "-1"
  // fails, at the answer step, with "-1" as its text. Chunks are joined (天 and 气 are 3 bytes each
  // in UTF-8), and a body with neither length nor chunks is read until the connection closes. A
  // byte that is not valid UTF-8 is dropped from the body.
  for (const auto& c : cases) {
    // Each server is built with one case's response.
    ScriptedHttpServer server(c.response);
    const auto result = Get(server.Url("/api"));
    EXPECT_EQ(static_cast<bool>(result), c.ok) << c.response;
    if (!c.ok) {
      EXPECT_EQ(result.Why().step, FailedStep::kAnswer) << c.response;
    }
    EXPECT_EQ(Answer(result), c.result) << c.response;
  }
}

TEST(HttpHelper, NamesTheStageThatFailed) {
  // A port that was free a moment ago refuses the connection.
  int refusedPort = 0;
  {
    // The server is destroyed at the end of this block, leaving its port known but closed.
    ScriptedHttpServer gone("");
    refusedPort = gone.Port();
  }
  // The header announces a length the helper will not read, so this exchange ends at the read
  // step.
  ScriptedHttpServer tooLong("HTTP/1.1 200 OK\r\nContent-Length: 8388609\r\n\r\nxxxx");
  const struct {
    std::string url;
    FailedStep step;
    std::string prefix;
  } cases[] = {
      {"http://127.0.0.1:" + std::to_string(refusedPort) + "/x", FailedStep::kConnect, "connect: "},
      // A service name unknown to the system fails to resolve without asking any DNS server.
      {"http://127.0.0.1:no-such-service/x", FailedStep::kResolve, "resolve: "},
      {tooLong.Url("/big"), FailedStep::kRead, "read: "},
  };
  for (const auto& c : cases) {
    const auto result = Get(c.url);
    ASSERT_TRUE(result.FailedAt(c.step)) << c.url << " " << Answer(result);
    // Each failure text starts with the name of its stage, checked as a prefix.
    EXPECT_EQ(result.Why().text.rfind(c.prefix, 0), 0u) << result.Why().text;
  }
}

// The body limit must hold however the bytes arrive: the header alone, or body
// bytes in the same read as the header, framed by length, chunks or the end.
TEST(HttpHelper, ABodyOverTheLimitFailsTheReadWhateverItsFraming) {
  const std::string body(http::kBodyLimit + 1, 'x');
  std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  // Chunks hold at most 65536 bytes, each led by its size in hex, so a full chunk's size line is
  // "10000\r\n".
  for (size_t sent = 0; sent < body.size(); sent += 65536) {
    const size_t piece = std::min<size_t>(65536, body.size() - sent);
    char size[16];
    std::snprintf(size, sizeof size, "%zx\r\n", piece);
    chunked += size + body.substr(sent, piece) + "\r\n";
  }
  chunked += "0\r\n\r\n";
  // The same oversized body is sent three ways: framed by Content-Length, framed by the end of the
  // connection, and chunked.
  const std::string responses[] = {
      Response("200 OK", body),
      "HTTP/1.1 200 OK\r\n\r\n" + body,
      chunked,
  };
  for (const auto& response : responses) {
    ScriptedHttpServer server(response);
    const auto result = Get(server.Url("/big"));
    ASSERT_TRUE(result.FailedAt(FailedStep::kRead)) << response.substr(0, 60);
    EXPECT_EQ(result.Why().text.rfind("read: ", 0), 0u) << result.Why().text.substr(0, 60);
  }
  // Exactly at the limit still arrives whole.
  ScriptedHttpServer atLimit(Response("200 OK", body.substr(1)));
  const auto result = Get(atLimit.Url("/big"));
  ASSERT_TRUE(result) << result.Why().text;
  EXPECT_EQ(result->size(), http::kBodyLimit);
}

TEST(HttpHelper, AStalledServerFailsWithinTheTimeLimit) {
  // Against the stalled server, only the 500 ms limit can end the exchange. The 20 s bound catches
  // a limit that is not applied.
  ScriptedHttpServer stalled("", ScriptedHttpServer::Mode::kStall);
  const auto started = std::chrono::steady_clock::now();
  const auto result = Get(stalled.Url("/api/manage/getservertime"), 500ms);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 20s);
  ASSERT_TRUE(result.FailedAt(FailedStep::kRead)) << Answer(result);
  // The timeout surfaces as a read failure whose text contains "timeout".
  EXPECT_NE(result.Why().text.find("timeout"), std::string::npos) << result.Why().text;
}

}  // namespace
