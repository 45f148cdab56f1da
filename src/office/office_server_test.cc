/*
 * Drives a running office server over HTTP and checks what its answers give away. The fixture
 * fills a data folder, hashes a known password, binds a free port and serves from a second thread,
 * so the tests talk to it through a client as a browser would. Most checks log in first and carry
 * the session cookie by hand from one request to the next. Names and numbers in the folder contain
 * HTML tags, so a page that forgets to escape them fails by showing the raw tag.
 */
#include "office/office_server.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "files/history_file.h"
#include "files/office_password.h"
#include "files/settings_file.h"
#include "files/text.h"
#include "files/work_order_file.h"
#include "platform/fake_platform.h"
#include "testing/installation.h"
#include "testing/file_door.h"

namespace zv::office {
namespace {

using std::chrono::milliseconds;
using test_support::PutFile;

// The blanks matter: in a form body each is sent as "+", so "right+horse+battery" must decode to
// this text before its hash can match.
constexpr const char* kPassword = "right horse battery";

// The server on 127.0.0.1 and a free port, over a folder whose names hold
// markup, in a thread of its own.
class OfficeServerTest : public ::testing::Test {
 protected:
  // The order counts: the folder is filled before the server is made over it, and Bind sets the
  // port before the thread starts, so no test can read a port of 0.
  OfficeServerTest() {
    test_support::NewInstallation(fake, "123", {{1, "<b>Bo</b>"}, {2, "<script>"}}, "Shop");
    // Employee 1 is clocked in since 08:00 on the day the server's clock gives, so the Now answers
    // have somebody to list.
    EXPECT_TRUE(test_support::Door(fake.Files()).WriteRecord(EmpRecord(1, kEmpInTime), "08:00:00").ok());
    EXPECT_TRUE(test_support::Door(fake.Files()).WriteRecord(EmpRecord(1, kEmpInDate), "01-05-2027").ok());
    PutFile(fake, kWorkOrderFile,
            test_support::WorkOrderRecord("<i>7</i>", "<b>Bo</b>", " 1-05-2027", " 8:05", " 7",
                                          " 0.00", kOpenMarker));
    // The entry is padded to 74 characters and CR LF brings the record to 76 bytes.
    PutFile(fake, kHistoryFile,
            Pad(ClockingEntry("<b>Bo</b>", " 1-05-2027", " 8:00", " 0.00", "Clocking in. "), 74) +
                "\r\n");
    std::string hash;
    EXPECT_TRUE(HashOfficePassword(kPassword, &hash).ok());
    ServerOptions options;
    options.folder = fake.DataDir();
    options.port = 0;
    // Short enough to keep the tests quick; the sleeps in the wrong-password test are chosen
    // around these 300 ms and their double, 600 ms.
    options.wrong_password_delay = milliseconds(300);
    // A fixed time, the same as the fake platform's, keeps the answers independent of the day the
    // tests run.
    server = std::make_unique<OfficeServer>(options, hash, [] { return Moment{2027, 1, 5, 10, 0}; });
    const Status bound = server->Bind(&port);
    EXPECT_TRUE(bound.ok()) << bound.message();
    thread = std::thread([this] { server->Run(); });
  }
  // Stop has to come before the join, because Run serves until it is told to stop. The join has to
  // come before the members go, since destroying a joinable thread ends the program.
  ~OfficeServerTest() override {
    server->Stop();
    thread.join();
  }
  httplib::Client Client() {
    httplib::Client c("127.0.0.1", port);
    c.set_read_timeout(10, 0);
    return c;
  }
  // Logs in; the session's cookie ("zvoffice=...").
  std::string LogIn() {
    auto res = Client().Post("/login", "password=right+horse+battery", "application/x-www-form-urlencoded");
    EXPECT_TRUE(res);
    // An empty cookie makes the caller's checks fail on the status, where reading a missing answer
    // would crash.
    if (!res) return "";
    EXPECT_EQ(res->status, 303);
    const std::string cookie = res->get_header_value("Set-Cookie");
    // Cuts off the attributes: "zvoffice=ab; HttpOnly" gives "zvoffice=ab", the form a Cookie
    // header wants.
    return cookie.substr(0, cookie.find(';'));
  }
  httplib::Result Get(const std::string& path, const std::string& cookie) {
    return Client().Get(path.c_str(), httplib::Headers{{"Cookie", cookie}});
  }

  // Declared before the server, so it is destroyed after it and the data folder outlasts its user.
  FakePlatform fake{2027, 1, 5, "10:00:00"};
  std::unique_ptr<OfficeServer> server;
  std::thread thread;
  int port = 0;
};

TEST_F(OfficeServerTest, WithoutASessionNothingButTheLoginIsAnswered) {
  for (const char* path : {"/now", "/hours", "/work-orders", "/history", "/work-order?number=1",
                           "/hours.csv?from=2027-01-01&to=2027-01-31", "/office.js"}) {
    auto res = Client().Get(path);
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 303) << path;
    EXPECT_EQ(res->get_header_value("Location"), "/login") << path;
    EXPECT_EQ(res->body.find("Bo"), std::string::npos) << path;
  }
  // What a script fetches gets a plain 401 instead of the redirect, which a fetch would follow to
  // the login page.
  for (const char* path : {"/api/now", "/api/history", "/events"}) {
    auto res = Client().Get(path);
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 401) << path;
  }
  // A made-up or stale cookie is no session.
  auto res = Get("/api/now", "zvoffice=" + std::string(64, 'a'));
  // The cookie had the name and the 64-character length of a real one, so its form alone must not
  // open a session.
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 401);
  auto login = Client().Get("/login");
  ASSERT_TRUE(login);
  EXPECT_EQ(login->status, 200);
  EXPECT_NE(login->get_header_value("Content-Security-Policy").find("default-src 'none'"),
            std::string::npos);
}

TEST_F(OfficeServerTest, ASessionIsAnHttpOnlyStrictCookieAndLogOutEndsIt) {
  auto res = Client().Post("/login", "password=right+horse+battery", "application/x-www-form-urlencoded");
  ASSERT_TRUE(res);
  const std::string set = res->get_header_value("Set-Cookie");
  EXPECT_NE(set.find("HttpOnly"), std::string::npos) << set;
  EXPECT_NE(set.find("SameSite=Strict"), std::string::npos) << set;
  const std::string cookie = set.substr(0, set.find(';'));
  EXPECT_EQ(cookie.size(), std::string("zvoffice=").size() + 64);
  auto now = Get("/api/now", cookie);
  ASSERT_TRUE(now);
  EXPECT_EQ(now->status, 200);
  // JSON carries the name as it is in the file; the escaping belongs to the HTML pages.
  EXPECT_EQ(nlohmann::json::parse(now->body)["in"][0]["name"], "<b>Bo</b>");
  auto out = Client().Post("/logout", httplib::Headers{{"Cookie", cookie}}, "", "text/plain");
  ASSERT_TRUE(out);
  // The same cookie is sent again by hand, so the 401 shows that the server itself has dropped the
  // session.
  EXPECT_EQ(Get("/api/now", cookie)->status, 401);
}

TEST_F(OfficeServerTest, AWrongPasswordIsSlowedAndTheNextTryMustWait) {
  httplib::Client c = Client();
  const auto start = std::chrono::steady_clock::now();
  auto wrong = c.Post("/login", "password=guess", "application/x-www-form-urlencoded");
  ASSERT_TRUE(wrong);
  EXPECT_EQ(wrong->status, 401);
  EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(300));
  EXPECT_TRUE(wrong->get_header_value("Set-Cookie").empty());
  // Straight after it, even the right password is not tried.
  auto again = c.Post("/login", "password=right+horse+battery", "application/x-www-form-urlencoded");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 429);
  EXPECT_TRUE(again->get_header_value("Set-Cookie").empty());
  // Once the wait is over a guess is tried again; a second failure doubles
  // the wait.
  std::this_thread::sleep_for(milliseconds(350));
  // 350 ms is past the first wait of 300, so this guess is checked and answered 401, not 429. The
  // refused try in between did not lengthen the wait.
  EXPECT_EQ(c.Post("/login", "password=guess", "application/x-www-form-urlencoded")->status, 401);
  std::this_thread::sleep_for(milliseconds(350));
  // Only 350 of the doubled 600 ms have gone, so the right password is refused. After 400 more,
  // 750 in all, it is accepted.
  EXPECT_EQ(c.Post("/login", "password=right+horse+battery", "application/x-www-form-urlencoded")->status, 429);
  std::this_thread::sleep_for(milliseconds(400));
  EXPECT_EQ(c.Post("/login", "password=right+horse+battery", "application/x-www-form-urlencoded")->status, 303);
}

TEST_F(OfficeServerTest, NoPathOutsideTheRoutesIsServed) {
  // Signed in first, so that a 404 cannot be put down to a missing session.
  const std::string cookie = LogIn();
  const std::string settings = test_support::FileBytes(fake, kSettingsFile);
  // "/HISTORY" differs from the served "/history" in case alone, so routes must match case
  // exactly.
  for (const char* path : {"/zvstuff", "/HISTORY", "/../zvstuff", "/%2e%2e/zvstuff", "/now/../zvstuff",
                           "/style.css/../../etc/passwd", "//etc/passwd", "/office.pw",
                           "/now%2f..%2f..%2fzvstuff", "/api/../HISTORY"}) {
    auto res = Get(path, cookie);
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 404) << path;
    EXPECT_EQ(res->body, "Not found.\n") << path;
    EXPECT_FALSE(res->get_header_value("Content-Security-Policy").empty()) << path;
  }
}

TEST_F(OfficeServerTest, MarkupInTheFilesIsShownAsText) {
  const std::string cookie = LogIn();
  for (const char* path : {"/now", "/history", "/work-orders", "/hours?week=2027-01-05",
                           "/work-order?number=%3Ci%3E7%3C%2Fi%3E"}) {
    auto res = Get(path, cookie);
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 200) << path;
    EXPECT_EQ(res->body.find("<b>Bo"), std::string::npos) << path;
    EXPECT_EQ(res->body.find("<i>7"), std::string::npos) << path;
    EXPECT_EQ(res->body.find("<script>"), std::string::npos) << path;
    EXPECT_NE(res->get_header_value("Content-Security-Policy").find("script-src 'self'"),
              std::string::npos);
  }
  const std::string now = Get("/now", cookie)->body;
  EXPECT_NE(now.find("&lt;b&gt;Bo&lt;/b&gt;"), std::string::npos) << now;
  // Inside a link the work order number is percent-encoded, and that same form opens the work
  // order in the loop above.
  EXPECT_NE(now.find("number=%3Ci%3E7%3C%2Fi%3E"), std::string::npos);
  // A query given back in the page is text too.
  const std::string history = Get("/history?employee=%22%3E%3Cscript%3E", cookie)->body;
  // The query decodes to "><script>, which would close the value attribute and open a tag if its
  // quote were not escaped too.
  EXPECT_NE(history.find("value=\"&quot;&gt;&lt;script&gt;\""), std::string::npos);
}

TEST_F(OfficeServerTest, TheCsvIsTheExportsAndADownload) {
  const std::string cookie = LogIn();
  auto res = Get("/hours.csv?from=2027-01-01&to=2027-01-31", cookie);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_NE(res->get_header_value("Content-Disposition").find("attachment"), std::string::npos);
  // rfind with position 0 can match at the very start only, so this tests that the body begins
  // with the header row.
  EXPECT_EQ(res->body.rfind("kind,employee,date,in,out,hours,work order,total,mark,comment\r\n", 0), 0u);
  // A range that ends before it starts is refused, not answered with an empty table.
  EXPECT_EQ(Get("/hours.csv?from=2027-02-01&to=2027-01-01", cookie)->status, 400);
}

// The event stream sends the Now part at once, and again when the clock
// appends to the history.
TEST_F(OfficeServerTest, TheNowPageHearsOfAPunch) {
  const std::string cookie = LogIn();
  std::string received;
  std::atomic<int> events{0};
  std::thread reader([&] {
    httplib::Client c = Client();
    // This Get blocks while the stream is open, hence the thread. The callback counts over all the
    // text received so far, because an event's name may be split between two chunks; returning
    // false at the second event ends the request.
    c.Get("/events", httplib::Headers{{"Cookie", cookie}}, [&](const char* data, size_t n) {
      received.append(data, n);
      size_t count = 0;
      for (size_t at = received.find("event: now"); at != std::string::npos;
           at = received.find("event: now", at + 1)) {
        ++count;
      }
      events = static_cast<int>(count);
      return count < 2;
    });
  });
  // Waits up to 100 times 20 ms, about two seconds, for the first event. The punch must come after
  // it, or the first event could already hold the new entry.
  for (int i = 0; i < 100 && events < 1; ++i) std::this_thread::sleep_for(milliseconds(20));
  ASSERT_EQ(events, 1);
  EXPECT_EQ(received.find("Ca11"), std::string::npos);
  // A second file system over the same folder writes the entry, so the server has to notice the
  // change in the folder itself.
  auto files = NewPosixFileSystem(fake.DataDir());
  ASSERT_TRUE(test_support::Door(*files).AppendHistory({ClockingEntry("Ca11", " 1-05-2027", " 9:59", " 0.00", "Clocking in. ")}).ok());
  reader.join();
  EXPECT_EQ(events, 2);
  EXPECT_NE(received.find("Ca11"), std::string::npos);
  EXPECT_NE(received.find("&lt;b&gt;Bo&lt;/b&gt;"), std::string::npos);
}

}  // namespace
}  // namespace zv::office
