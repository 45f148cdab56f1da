/*
 * Serves the data folder over HTTP or HTTPS to browsers that have logged in with the office
 * password. Bind sets up the server, the folder watch and the routes and must succeed before Run,
 * which blocks until Stop is called or listening ends. Each request first passes a check of its
 * session cookie; its handler then asks data_ for JSON and sends that, or a page drawn from it. A
 * watcher thread counts changes of the folder and wakes the open event streams, which send the Now
 * page's content again. Sessions, clients with wrong passwords and the waking of streams share
 * mutex_.
 */
#include "office/office_server.h"

#include <httplib.h>
#include <sodium.h>

#include <algorithm>

#include "files/hours_export.h"
#include "files/office_password.h"
#include "office/office_pages.h"
#include "platform/pause.h"

namespace zv::office {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* kCookie = "zvoffice";
constexpr const char* kHtml = "text/html; charset=utf-8";
// The clients whose wrong passwords are remembered, at most.
constexpr size_t kClientLimit = 10000;
// The doubling wait after wrong passwords stops growing here.
constexpr auto kLongestWait = std::chrono::minutes(5);
// An idle event stream sends a comment this often, so that a proxy or the
// browser does not take it for dead.
constexpr auto kKeepAlive = std::chrono::seconds(15);
// The events of one change (an entry appended, then the records written)
// come close together: they are taken as one.
constexpr auto kSettle = std::chrono::milliseconds(100);

// Scripts and styles are accepted from this server's own files only, so inline ones in a page
// would be ignored by the browser. The script's EventSource needs the connect-src entry.
const char kPolicy[] =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; connect-src 'self'; "
    "form-action 'self'; frame-ancestors 'none'; base-uri 'none'";

// Walks the header part by part: in "a=1; zvoffice=ab" the second part loses its leading space and
// gives ab. The name is compared together with its equals sign, so zvoffice2=x does not match. A
// missing cookie and an empty one both give "".
std::string CookieValue(const std::string& header, const std::string& name) {
  size_t at = 0;
  while (at < header.size()) {
    size_t end = header.find(';', at);
    if (end == std::string::npos) end = header.size();
    std::string part = header.substr(at, end - at);
    const size_t first = part.find_first_not_of(' ');
    part = first == std::string::npos ? "" : part.substr(first);
    if (part.rfind(name + "=", 0) == 0) return part.substr(name.size() + 1);
    at = end + 1;
  }
  return "";
}

int PageNumber(const httplib::Request& req) {
  const std::string text = req.get_param_value("page");
  int page = 0;
  for (char c : text) {
    // The size is tested before the multiplication, so the largest result is 1000000 * 10 + 9,
    // well within an int. Text with anything but digits, such as -1, gives page 0, as does a
    // missing parameter.
    if (c < '0' || c > '9' || page > 1000000) return 0;
    page = page * 10 + (c - '0');
  }
  return page;
}

// 0 stands for no date, whether the parameter is missing or cannot be read. Callers choose what
// that means: this week for the hours, a refusal for the CSV.
int DayParam(const httplib::Request& req, const char* name) {
  int day = 0;
  return ParseExportDate(req.get_param_value(name), &day) ? day : 0;
}

void SendPage(httplib::Response& res, const std::string& title, const std::string& path,
              const std::string& body, int status = 200) {
  res.status = status;
  res.set_content(Page(title, path, body), kHtml);
}

// The data's answer as a page, or its failure in plain words.
void Answer(httplib::Response& res, const Status& s, const std::string& title,
            const std::string& path, const std::function<std::string()>& body) {
  if (!s.ok()) {
    SendPage(res, title, path, "<main>" + ErrorBody(s.message()) + "</main>", 503);
    return;
  }
  // The body is a function so that it runs only here, after success: the page functions index into
  // JSON that a failed call may not have filled.
  SendPage(res, title, path, body());
}

// The JSON must stay a reference. Callers fill it in one argument and pass it in the next, and C++
// does not fix which is evaluated first; a copy could be taken while it is still empty.
void AnswerJson(httplib::Response& res, const Status& s, const json& j) {
  if (!s.ok()) {
    res.status = 503;
    res.set_content(json{{"error", s.message()}}.dump(), "application/json");
    return;
  }
  res.set_content(j.dump(), "application/json");
}

// A line break inside the data would end its field, so each line gets its own data prefix, and the
// browser joins them with line breaks again. The blank line at the end makes the browser deliver
// the event.
std::string EventData(const std::string& html) {
  std::string data = "event: now\ndata: ";
  for (char c : html) data += c == '\n' ? std::string("\ndata: ") : std::string(1, c);
  return data + "\n\n";
}

}  // namespace

// data_ reads the folder from options_, because the parameter has been moved from by then. Members
// are built in the order of their declaration, so options_ must be declared before data_.
OfficeServer::OfficeServer(ServerOptions options, std::string password_hash,
                           std::function<Moment()> clock)
    : options_(std::move(options)),
      password_hash_(std::move(password_hash)),
      clock_(std::move(clock)),
      data_(options_.folder) {}

OfficeServer::~OfficeServer() {
  Stop();
  // After a finished Run the thread is already joined, and without a Run it never started.
  // Destroying a thread that is still joinable would end the program.
  if (watcher_.joinable()) watcher_.join();
}

Status OfficeServer::Bind(int* port) {
  // A repeated sodium_init returns 1, which is fine; only a negative result is a failure.
  if (sodium_init() < 0) return Status::Error("libsodium could not start");
  // Naming either file asks for HTTPS. One without the other is an error rather than a quiet fall
  // back to plain HTTP.
  if (!options_.cert_file.empty() || !options_.key_file.empty()) {
    if (options_.cert_file.empty() || options_.key_file.empty()) {
      return Status::Error("HTTPS needs both --cert and --key");
    }
    auto ssl = std::make_unique<httplib::SSLServer>(options_.cert_file.c_str(),
                                                    options_.key_file.c_str());
    if (!ssl->is_valid()) {
      return Status::Error("the certificate " + options_.cert_file + " or the key " +
                           options_.key_file + " could not be read");
    }
    server_ = std::move(ssl);
  } else {
    server_ = std::make_unique<httplib::Server>();
  }
  // Started here and not in Run, so that a folder that cannot be watched is reported before the
  // program says it is listening.
  Status s = watch_.Start(options_.folder);
  if (!s.ok()) return s;
  Routes();
  if (options_.port == 0) {
    *port = server_->bind_to_any_port(options_.host);
    if (*port < 0) return Status::Error("cannot listen on " + options_.host);
  } else {
    if (!server_->bind_to_port(options_.host, options_.port)) {
      return Status::Error("cannot listen on " + options_.host + ":" + std::to_string(options_.port));
    }
    *port = options_.port;
  }
  return Status::OK();
}

void OfficeServer::Run() {
  watcher_ = std::thread([this] { Watch(); });
  server_->listen_after_bind();
  // Listening can also end without a call to Stop. The watcher must then be told to finish, or the
  // join below would wait for it forever.
  Stop();
  watcher_.join();
}

// May be called more than once: from the signal thread, at the end of Run and in the destructor.
// The flag is set before anything is woken, so whoever wakes sees it.
void OfficeServer::Stop() {
  stopping_ = true;
  {
    // Taking the lock closes a gap: a stream that has just tested the flag but does not wait yet
    // would otherwise miss the notification and sleep on until its keep-alive.
    std::lock_guard<std::mutex> lock(mutex_);
    changed_.notify_all();
  }
  watch_.Wake();
  if (server_) server_->stop();
}

void OfficeServer::Watch() {
  while (!stopping_) {
    if (!watch_.Wait(-1)) continue;
    // Let the rest of the change arrive, then take what came as one.
    SleepFor(std::chrono::duration<double>(kSettle).count());
    watch_.Wait(0);
    std::lock_guard<std::mutex> lock(mutex_);
    // A counter rather than a flag, because each stream compares it with the number it saw last;
    // no stream can use up a change before the others notice it.
    ++changes_;
    changed_.notify_all();
  }
}

// 32 random bytes make 64 hex digits plus the closing zero, and SignedIn relies on that length.
// The function takes mutex_ itself, so the caller must not hold it.
std::string OfficeServer::NewSession() {
  unsigned char bytes[32];
  randombytes_buf(bytes, sizeof bytes);
  char hex[2 * sizeof bytes + 1];
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  std::lock_guard<std::mutex> lock(mutex_);
  const auto now = Clock::now();
  // Each login also clears out expired sessions, since SignedIn removes only the one it is asked
  // about.
  std::erase_if(sessions_, [&](const auto& s) { return s.second < now; });
  sessions_[hex] = now + options_.session_lifetime;
  return hex;
}

bool OfficeServer::SignedIn(const std::string& cookie_header) {
  const std::string token = CookieValue(cookie_header, kCookie);
  if (token.size() != 64) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = sessions_.find(token);
  if (it == sessions_.end()) return false;
  const auto now = Clock::now();
  if (it->second < now) {
    sessions_.erase(it);
    return false;
  }
  // Each accepted request starts the lifetime anew, so a session ends after that long without
  // requests, not that long after login.
  it->second = now + options_.session_lifetime;
  return true;
}

void OfficeServer::Routes() {
  httplib::Server& s = *server_;
  s.set_payload_max_length(64 * 1024);
  // Each open Now page holds a thread with its event stream; the rest answer
  // the pages.
  s.new_task_queue = [] { return new httplib::ThreadPool(12); };
  // An answer's head and body go out at once, not after the delayed
  // acknowledgement of the head.
  s.set_tcp_nodelay(true);
  // The login handler copies this to decide on the cookie's Secure mark; with that mark on plain
  // HTTP, browsers would generally drop the cookie.
  const bool https = !options_.cert_file.empty();

  s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    if (req.path == "/login" || req.path == "/style.css" || req.path == "/favicon.ico") return httplib::Server::HandlerResponse::Unhandled;
    if (SignedIn(req.get_header_value("Cookie"))) return httplib::Server::HandlerResponse::Unhandled;
    // A script or event stream could do nothing with the login page's HTML, so these get a plain
    // 401. Only ordinary page visits are sent on to /login.
    if (req.path.rfind("/api/", 0) == 0 || req.path == "/events" || req.method != "GET") {
      res.status = 401;
      res.set_content("Log in first.\n", "text/plain; charset=utf-8");
    } else {
      res.set_redirect("/login", 303);
    }
    return httplib::Server::HandlerResponse::Handled;
  });
  s.set_post_routing_handler([](const httplib::Request&, httplib::Response& res) {
    res.set_header("Content-Security-Policy", kPolicy);
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("Referrer-Policy", "no-referrer");
    res.set_header("X-Frame-Options", "DENY");
    res.set_header("Cache-Control", "no-store");
  });
  s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // Answers that already carry text keep it, such as the 503 pages and the wait message of the
    // login.
    if (res.body.empty()) {
      res.set_content(res.status == 404 ? "Not found.\n" : "Refused.\n", "text/plain; charset=utf-8");
    }
  });
  s.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    res.status = 500;
    res.set_content("The office view failed on this request.\n", "text/plain; charset=utf-8");
  });

  s.Get("/style.css", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(kStyleSheet, "text/css; charset=utf-8");
  });
  s.Get("/office.js", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(kScript, "text/javascript; charset=utf-8");
  });
  // Browsers ask for it on their own: nothing, rather than a refusal.
  s.Get("/favicon.ico", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
  s.Get("/login", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(LoginPage(""), kHtml);
  });
  s.Post("/login", [this, https](const httplib::Request& req, httplib::Response& res) {
    const std::string client = req.remote_addr;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // The wait is checked before the password, so a client that must wait gets the same answer
      // even for the right one.
      auto it = clients_.find(client);
      const auto now = Clock::now();
      if (it != clients_.end() && now < it->second.next_try) {
        // The cast drops the fraction and the added 1 rounds up: 3.4 seconds left are told as 4,
        // so a retry at that time is not too early.
        const auto wait = std::chrono::duration_cast<std::chrono::seconds>(it->second.next_try - now);
        res.status = 429;
        res.set_header("Retry-After", std::to_string(wait.count() + 1));
        res.set_content(LoginPage("Too many wrong passwords: try again in " +
                                  std::to_string(wait.count() + 1) + " seconds."),
                        kHtml);
        return;
      }
    }
    bool right = false;
    {
      // Its own mutex lets one password be checked at a time while mutex_ stays free, so session
      // checks of other requests go on meanwhile.
      std::lock_guard<std::mutex> lock(hash_mutex_);
      right = OfficePasswordMatches(password_hash_, req.get_param_value("password"));
    }
    if (right) {
      {
        // A right password wipes the client's failures. The block ends before NewSession, which
        // locks mutex_ too; holding it across that call would deadlock.
        std::lock_guard<std::mutex> lock(mutex_);
        clients_.erase(client);
      }
      res.set_header("Set-Cookie", std::string(kCookie) + "=" + NewSession() +
                                       "; Path=/; HttpOnly; SameSite=Strict" +
                                       (https ? "; Secure" : ""));
      res.set_redirect("/now", 303);
      return;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (clients_.size() >= kClientLimit && !clients_.count(client)) {
        const auto now = Clock::now();
        std::erase_if(clients_, [&](const auto& c) { return c.second.next_try < now; });
      }
      Client& c = clients_[client];
      ++c.failures;
      // The wait doubles with each failure. With a delay of 1 second, the first gives 1 second,
      // the fourth 8, and the tenth 512, cut to 300. The shift stops at 16 so that many failures
      // cannot overflow the product.
      const auto wait = std::min<Clock::duration>(
          options_.wrong_password_delay * (1LL << std::min(c.failures - 1, 16)), kLongestWait);
      // Counted from the wrong password's answer, which waits itself.
      c.next_try = Clock::now() + options_.wrong_password_delay + wait;
    }
    // Slept outside the locks, so other requests are not held up, though this one keeps its pool
    // thread for the time.
    SleepFor(std::chrono::duration<double>(options_.wrong_password_delay).count());
    res.status = 401;
    res.set_content(LoginPage("Wrong password."), kHtml);
  });
  s.Post("/logout", [this](const httplib::Request& req, httplib::Response& res) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      sessions_.erase(CookieValue(req.get_header_value("Cookie"), kCookie));
    }
    res.set_header("Set-Cookie", std::string(kCookie) + "=; Path=/; HttpOnly; SameSite=Strict; Max-Age=0");
    res.set_redirect("/login", 303);
  });

  s.Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/now", 303); });
  s.Get("/now", [this](const httplib::Request&, httplib::Response& res) {
    json j;
    const Status st = data_.Now(clock_(), &j);
    Answer(res, st, "Now", "/now", [&] { return "<main id=\"live\">" + NowBody(j) + "</main>"; });
  });
  s.Get("/events", [this](const httplib::Request&, httplib::Response& res) {
    res.set_header("X-Accel-Buffering", "no");  // a proxy in front passes each event at once
    // Starts at the largest number, which the counter does not reach in practice, so a new stream
    // sends its first event at once. It is shared because the provider is called again and again
    // after this handler has returned.
    auto seen = std::make_shared<uint64_t>(~uint64_t{0});
    res.set_chunked_content_provider(
        "text/event-stream", [this, seen](size_t, httplib::DataSink& sink) {
          {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait_for(lock, kKeepAlive,
                              [&] { return stopping_ || changes_.load() != *seen; });
          }
          if (stopping_) return false;
          if (changes_.load() == *seen) {
            // A line that begins with a colon is a comment in an event stream; the browser skips
            // it.
            const std::string ping = ": still here\n\n";
            return sink.write(ping.data(), ping.size());
          }
          *seen = changes_.load();
          // The count was noted before the data is read. A change during the reading therefore
          // raises it again and brings another event, where the opposite order could lose it.
          json j;
          const Status st = data_.Now(clock_(), &j);
          const std::string event = EventData(st.ok() ? NowBody(j) : ErrorBody(st.message()));
          return sink.write(event.data(), event.size());
        });
  });
  s.Get("/hours", [this](const httplib::Request& req, httplib::Response& res) {
    // Read once, so that the chosen week and the hours so far belong to the same moment even
    // around midnight.
    const Moment now = clock_();
    int day = DayParam(req, "week");
    if (day == 0) day = now.Day();
    json j;
    const Status st = data_.Hours(MondayOf(day), now, &j);
    Answer(res, st, "Hours", "/hours", [&] { return "<main>" + HoursBody(j) + "</main>"; });
  });
  s.Get("/hours.csv", [this](const httplib::Request& req, httplib::Response& res) {
    const int first = DayParam(req, "from"), last = DayParam(req, "to");
    // A single day, with from equal to to, is allowed.
    if (first == 0 || last == 0 || first > last) {
      res.status = 400;
      res.set_content("Give from and to (YYYY-MM-DD), the first day not after the last.\n",
                      "text/plain; charset=utf-8");
      return;
    }
    std::string csv;
    const Status st = data_.Csv(first, last, &csv);
    if (!st.ok()) {
      res.status = 503;
      res.set_content(st.message() + "\n", "text/plain; charset=utf-8");
      return;
    }
    // The name is built from the parsed days, not from the query's text, so nothing typed by the
    // user enters the header.
    res.set_header("Content-Disposition", "attachment; filename=\"hours-" + IsoDay(first) + "-to-" +
                                              IsoDay(last) + ".csv\"");
    res.set_content(csv, "text/csv; charset=utf-8");
  });
  s.Get("/work-orders", [this](const httplib::Request& req, httplib::Response& res) {
    json j;
    const Status st = data_.WorkOrders(req.get_param_value("q"), PageNumber(req), &j);
    Answer(res, st, "Work orders", "/work-orders", [&] { return "<main>" + WorkOrdersBody(j) + "</main>"; });
  });
  s.Get("/work-order", [this](const httplib::Request& req, httplib::Response& res) {
    json j;
    const Status st = data_.WorkOrderStory(req.get_param_value("number"), &j);
    Answer(res, st, "Work order", "/work-orders", [&] { return "<main>" + StoryBody(j) + "</main>"; });
  });
  s.Get("/history", [this](const httplib::Request& req, httplib::Response& res) {
    // The same fields are kept twice: q as text for the form and links, f with parsed days for the
    // search. An unreadable date is 0 in f.
    HistoryQuery q{req.get_param_value("employee"), req.get_param_value("work_order"),
                   req.get_param_value("from"), req.get_param_value("to")};
    HistoryFilter f{q.employee, q.work_order, DayParam(req, "from"), DayParam(req, "to")};
    json j;
    const Status st = data_.History(f, PageNumber(req), &j);
    Answer(res, st, "History", "/history", [&] { return "<main>" + HistoryBody(j, q) + "</main>"; });
  });

  s.Get("/api/now", [this](const httplib::Request&, httplib::Response& res) {
    json j;
    AnswerJson(res, data_.Now(clock_(), &j), j);
  });
  s.Get("/api/hours", [this](const httplib::Request& req, httplib::Response& res) {
    const Moment now = clock_();
    int day = DayParam(req, "week");
    if (day == 0) day = now.Day();
    json j;
    AnswerJson(res, data_.Hours(MondayOf(day), now, &j), j);
  });
  s.Get("/api/work-orders", [this](const httplib::Request& req, httplib::Response& res) {
    json j;
    AnswerJson(res, data_.WorkOrders(req.get_param_value("q"), PageNumber(req), &j), j);
  });
  s.Get("/api/work-order", [this](const httplib::Request& req, httplib::Response& res) {
    json j;
    AnswerJson(res, data_.WorkOrderStory(req.get_param_value("number"), &j), j);
  });
  s.Get("/api/history", [this](const httplib::Request& req, httplib::Response& res) {
    // JSON has no form to fill in again, so the typed text of the dates is not kept here.
    HistoryFilter f{req.get_param_value("employee"), req.get_param_value("work_order"),
                    DayParam(req, "from"), DayParam(req, "to")};
    json j;
    AnswerJson(res, data_.History(f, PageNumber(req), &j), j);
  });
}

}  // namespace zv::office
