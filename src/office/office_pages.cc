/*
 * Turns the JSON of the data folder into HTML by joining strings, and holds the stylesheet and
 * script those pages load. The body functions each draw the inside of one page; Page puts the head
 * and navigation around it, while LoginPage stands alone. Nothing is kept between calls. Text is
 * escaped at the point where it is joined in, and finished pieces are passed on as they are, so a
 * body handed to Page must already be escaped. Class names and element ids tie the markup to the
 * stylesheet and script at the end.
 */
#include "office/office_pages.h"

namespace zv::office {

using nlohmann::json;

// One pass over the input, so an ampersand written here is not escaped again. Calling it twice on
// the same text would show the references themselves on the page. Bytes of UTF-8 letters fall to
// the default case and pass unchanged.
std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// Works on bytes, not letters: a space becomes %20 and the two UTF-8 bytes of é become %C3%A9. An
// ampersand becomes %26, so a value cannot begin another parameter of the query.
std::string UrlEncode(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned, because a byte above 127 could be negative as a plain char, and the shift below
  // would then index outside kHex.
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

namespace {

// A JSON string value escaped; "" for anything else.
std::string E(const json& value) { return value.is_string() ? Escape(value.get<std::string>()) : ""; }
// The raw text, for comparing, for UrlEncode and for passing on to Escape. It must not be joined
// into a page directly; E is the form for that.
std::string S(const json& value) { return value.is_string() ? value.get<std::string>() : ""; }

// Gives one of the six classes that the stylesheet defines. A number outside the list, or a colour
// that is no number, falls back to c2: 14 gives c14, 9 gives c2. A new colour needs a case here
// and a rule in kStyleSheet.
std::string ColourClass(const json& colour) {
  const int c = colour.is_number() ? colour.get<int>() : 2;
  switch (c) {
    case 7: case 14: case 12: case 13: case 4: return "c" + std::to_string(c);
    default: return "c2";
  }
}

// An unknown kind comes back unchanged rather than being hidden, which is why EntryRow escapes the
// result.
std::string KindText(const std::string& kind) {
  if (kind == "in") return "clocked in";
  if (kind == "out") return "clocked out";
  if (kind == "missed") return "missed clock-out";
  if (kind == "daily") return "daily time";
  return kind;
}

// The number is encoded twice, in two ways: for the query in the link and for HTML in the visible
// text. A number A&1 links to A%261 and shows as A&1. An empty or missing number gives an empty
// cell instead of a link to nowhere.
std::string WorkOrderLink(const json& number) {
  const std::string n = S(number);
  if (n.empty()) return "";
  return "<a href=\"/work-order?number=" + UrlEncode(n) + "\">" + Escape(n) + "</a>";
}

// Draws one line under kEntryHead, so the eight cells must keep the order of the headings there.
// The keys n, kind, date, employee and work_order must be present, since indexing a const json
// with a missing key is undefined; time, total, comment and colour may be left out.
std::string EntryRow(const json& e) {
  const std::string kind = S(e["kind"]);
  // An entry without a colour gets the class ev, for which the stylesheet has no rule, so the row
  // stays plain.
  std::string row = "<tr class=\"" + (e.contains("colour") ? ColourClass(e["colour"]) : std::string("ev")) +
                    "\"><td class=\"num\">" + std::to_string(e["n"].get<size_t>()) + "</td><td>" +
                    E(e["date"]) + "</td><td>" + E(e.value("time", json(""))) + "</td><td>" +
                    Escape(KindText(kind)) + "</td><td class=\"name\">" + E(e["employee"]) +
                    "</td><td>" + WorkOrderLink(e["work_order"]) + "</td><td class=\"num\">" +
                    E(e.value("total", json(""))) + "</td><td class=\"text\">" +
                    E(e.value("comment", json(""))) + "</td></tr>";
  return row;
}

const char kEntryHead[] =
    "<tr><th>#</th><th>Date</th><th>Time</th><th>Event</th><th>Employee</th><th>Work order</th>"
    "<th>Total</th><th>Comment</th></tr>";

}  // namespace

std::string Page(const std::string& title, const std::string& active, const std::string& body) {
  std::string nav;
  // The paths double as the keys for marking: active must equal one of them exactly, or no link is
  // marked. The page of a single work order passes /work-orders to keep that link lit.
  for (const auto& [path, name] : {std::pair<const char*, const char*>{"/now", "Now"},
                                   {"/hours", "Hours"},
                                   {"/work-orders", "Work orders"},
                                   {"/history", "History"}}) {
    nav += std::string("<a href=\"") + path + "\"" + (active == path ? " class=\"active\"" : "") +
           ">" + name + "</a>";
  }
  return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
         "<title>" + Escape(title) + " - Zentrova office</title>"
         "<link rel=\"stylesheet\" href=\"/style.css\"><script src=\"/office.js\" defer></script>"
         "</head><body><header><span class=\"brand\">Zentrova office</span><nav>" + nav +
         "</nav><form method=\"post\" action=\"/logout\" class=\"logout\"><button>Log out</button>"
         "</form></header>\n" + body + "\n</body></html>\n";
}

// Loads the stylesheet but not the script, because the server hands out office.js only after
// login. An empty message leaves the error line out altogether.
std::string LoginPage(const std::string& message) {
  return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
         "<title>Log in - Zentrova office</title><link rel=\"stylesheet\" href=\"/style.css\">"
         "</head><body><main class=\"login\"><h1>Zentrova office</h1>" +
         (message.empty() ? "" : "<p class=\"error\" id=\"message\">" + Escape(message) + "</p>") +
         "<form method=\"post\" action=\"/login\"><label>Office password "
         "<input type=\"password\" name=\"password\" id=\"password\" autofocus "
         "autocomplete=\"current-password\"></label> <button id=\"login\">Log in</button></form>"
         "</main></body></html>\n";
}

// Used for the first drawing of the page and again for each event of the stream. It therefore
// leaves out the main element around it: the script replaces the inside of that element, and a
// second one would end up nested in the first. The lists in, open and today must be there, but may
// be empty; each then gets a sentence in place of its table.
std::string NowBody(const json& now) {
  std::string b = "<h1>Now <small>" + E(now["date"]) + " " + E(now["time"]) + "</small></h1>";
  b += "<section><h2>Who is in (" + std::to_string(now["in"].size()) + ")</h2>";
  if (now["in"].empty()) {
    b += "<p>Nobody is clocked in.</p>";
  } else {
    b += "<table id=\"in\"><tr><th>Employee</th><th>In since</th><th>Hours</th><th>Today on work orders</th></tr>";
    for (const json& e : now["in"]) {
      b += "<tr><td class=\"name\">" + E(e["name"]) + "</td><td>" + E(e["date"]) + " " + E(e["since"]) +
           "</td><td class=\"num\">" + E(e["hours"]) + "</td><td class=\"num\">" + E(e["today"]) +
           "</td></tr>";
    }
    b += "</table>";
  }
  b += "</section><section><h2>Open work orders (" + std::to_string(now["open"].size()) + ")</h2>";
  if (now["open"].empty()) {
    b += "<p>No work order is open.</p>";
  } else {
    b += "<table id=\"open\"><tr><th>Work order</th><th>Holder</th><th>Opened</th><th>Total before</th>"
         "<th>Hours so far</th></tr>";
    for (const json& w : now["open"]) {
      b += "<tr class=\"" + ColourClass(w["colour"]) + "\"><td>" + WorkOrderLink(w["number"]) +
           "</td><td class=\"name\">" + E(w["holder"]) + "</td><td>" + E(w["date"]) + " " + E(w["time"]) +
           "</td><td class=\"num\">" + E(w["total"]) + "</td><td class=\"num\">" + E(w["so_far"]) +
           "</td></tr>";
    }
    b += "</table>";
  }
  b += "</section><section><h2>Today's events</h2>";
  if (now["today"].empty()) {
    b += "<p>Nothing yet today.</p>";
  } else {
    b += std::string("<table id=\"today\">") + kEntryHead;
    for (const json& e : now["today"]) b += EntryRow(e);
    b += "</table>";
  }
  b += "</section>";
  return b;
}

std::string HoursBody(const json& hours) {
  const std::string monday = S(hours["monday"]);
  // The last of the listed days closes the CSV form's range, so the download covers the shown week
  // unless the user changes it. The list must not be empty, as back() on an empty array is
  // undefined.
  const std::string sunday = S(hours["days"].back());
  std::string b = "<h1>Hours <small>week of " + Escape(monday) + "</small></h1>"
                  "<form method=\"get\" action=\"/hours\" class=\"noprint\"><label>Week of "
                  "<input type=\"date\" name=\"week\" value=\"" + Escape(monday) +
                  "\"></label> <button>Show</button> <button type=\"button\" id=\"print\">Print</button></form>"
                  "<form method=\"get\" action=\"/hours.csv\" class=\"noprint\"><label>CSV from "
                  "<input type=\"date\" name=\"from\" value=\"" + Escape(monday) +
                  "\"></label> <label>to <input type=\"date\" name=\"to\" value=\"" + Escape(sunday) +
                  "\"></label> <button id=\"csv\">Download CSV</button></form>";
  b += "<table id=\"hours\" class=\"hours\"><tr><th>Employee</th>";
  for (const json& d : hours["days"]) b += "<th>" + E(d) + "</th>";
  b += "<th>Week</th></tr>";
  for (const json& row : hours["employees"]) {
    b += "<tr><td class=\"name\">" + E(row["name"]) + "</td>";
    // The row's days are laid under the headings by position alone, so they must be as many as
    // hours["days"] and in the same order.
    for (const json& d : row["days"]) {
      b += "<td>";
      for (const json& p : d["periods"]) {
        // Hours and note are added only when they hold text. With in 08:00, out 12:00, hours 4:00
        // and no note, the line reads 08:00–12:00 (4:00).
        b += "<div class=\"period\">" + E(p["in"]) + "&ndash;" + E(p["out"]) +
             (S(p["hours"]).empty() ? "" : " (" + E(p["hours"]) + ")") +
             (S(p["note"]).empty() ? "" : " <em>" + E(p["note"]) + "</em>") + "</div>";
      }
      if (!S(d["clocked"]).empty()) b += "<div class=\"sum\">clocked " + E(d["clocked"]) + "</div>";
      if (!S(d["chargeable"]).empty()) {
        b += "<div class=\"sum\">chargeable " + E(d["chargeable"]) +
             (d.value("so_far", false) ? " so far" : "") + "</div>";
      }
      b += "</td>";
    }
    b += "<td class=\"num\"><div>clocked " + E(row["clocked"]) + "</div><div>chargeable " +
         E(row["chargeable"]) + "</div></td></tr>";
  }
  // The span of 7 stands for the seven day columns. With the name before it and the week after it,
  // that makes the nine columns of the heading row.
  b += "<tr class=\"total\"><td>All</td><td colspan=\"7\"></td><td class=\"num\"><div>clocked " +
       E(hours["clocked"]) + "</div><div>chargeable " + E(hours["chargeable"]) + "</div></td></tr></table>";
  return b;
}

std::string WorkOrdersBody(const json& list) {
  const std::string search = S(list["search"]);
  std::string b = "<h1>Work orders <small>" + std::to_string(list["matches"].get<size_t>()) +
                  "</small></h1><form method=\"get\" action=\"/work-orders\"><label>Number "
                  "<input type=\"search\" name=\"q\" id=\"q\" value=\"" + Escape(search) +
                  "\"></label> <button>Search</button></form>";
  b += "<table id=\"work-orders\"><tr><th>Work order</th><th>Holder</th><th>Date</th><th>Time</th>"
       "<th>Total</th><th>Comment</th></tr>";
  for (const json& w : list["work_orders"]) {
    b += "<tr class=\"" + ColourClass(w["colour"]) + "\"><td>" + WorkOrderLink(w["number"]) +
         "</td><td class=\"name\">" + E(w["holder"]) + "</td><td>" + E(w["date"]) + "</td><td>" +
         E(w["time"]) + "</td><td class=\"num\">" + E(w["total"]) + "</td><td class=\"text\">" +
         E(w["comment"]) + "</td></tr>";
  }
  b += "</table>";
  // Pages count from 0 in the data and in the links, and from 1 in the text. Page 0 of 3 reads
  // "page 1 of 3" with a link to page=1 alone; an empty list with 0 pages reads "page 1 of 1".
  const size_t page = list["page"].get<size_t>(), pages = list["pages"].get<size_t>();
  b += "<p class=\"pages\">";
  if (page > 0) {
    b += "<a href=\"/work-orders?q=" + UrlEncode(search) + "&amp;page=" + std::to_string(page - 1) +
         "\">&larr; earlier</a> ";
  }
  b += "page " + std::to_string(page + 1) + " of " + std::to_string(std::max<size_t>(pages, 1));
  // Written as a sum because both are unsigned: with no pages at all, pages - 1 would wrap round
  // to a huge number and the link would appear.
  if (page + 1 < pages) {
    b += " <a href=\"/work-orders?q=" + UrlEncode(search) + "&amp;page=" + std::to_string(page + 1) +
         "\">later &rarr;</a>";
  }
  return b + "</p>";
}

std::string StoryBody(const json& story) {
  std::string b = "<h1>Work order " + E(story["number"]) + "</h1>";
  const json& r = story["record"];
  // A work order without a record can still have entries, so this replaces only the record's line.
  // The total and the table of entries below are drawn in both cases.
  if (r.is_null()) {
    b += "<p>Not in the work-order file (removed, cancelled or never there).</p>";
  } else {
    b += "<p class=\"" + ColourClass(r["colour"]) + " record\">Holder <b class=\"name\">" + E(r["holder"]) +
         "</b>, " + E(r["date"]) + " " + E(r["time"]) + ", total <b>" + E(r["total"]) + "</b>, " +
         E(r["comment"]) + "</p>";
  }
  b += "<p>Total: <b id=\"total\">" + E(story["total"]) + "</b></p>";
  b += std::string("<table id=\"story\">") + kEntryHead;
  for (const json& e : story["story"]) b += EntryRow(e);
  return b + "</table>";
}

// The form is filled from q, the text as it was typed, and not from the parsed filter. A date that
// could not be read is therefore shown back to the user as it was.
std::string HistoryBody(const json& history, const HistoryQuery& q) {
  std::string b = "<h1>History <small>" + std::to_string(history["matches"].get<size_t>()) +
                  " entries</small></h1><form method=\"get\" action=\"/history\"><label>Employee "
                  "<input name=\"employee\" value=\"" + Escape(q.employee) +
                  "\"></label> <label>Work order <input name=\"work_order\" value=\"" + Escape(q.work_order) +
                  "\"></label> <label>From <input type=\"date\" name=\"from\" value=\"" + Escape(q.from) +
                  "\"></label> <label>to <input type=\"date\" name=\"to\" value=\"" + Escape(q.to) +
                  "\"></label> <button>Show</button></form>";
  b += std::string("<table id=\"history\">") + kEntryHead;
  for (const json& e : history["entries"]) b += EntryRow(e);
  b += "</table>";
  const size_t page = history["page"].get<size_t>(), pages = history["pages"].get<size_t>();
  // Both page links carry the whole filter, or the next page would show unfiltered entries. The
  // separators are written escaped because the string goes into an HTML attribute; the browser
  // turns them back into plain ampersands.
  const std::string query = "employee=" + UrlEncode(q.employee) + "&amp;work_order=" +
                            UrlEncode(q.work_order) + "&amp;from=" + UrlEncode(q.from) +
                            "&amp;to=" + UrlEncode(q.to);
  b += "<p class=\"pages\">";
  if (page > 0) {
    b += "<a id=\"newer\" href=\"/history?" + query + "&amp;page=" + std::to_string(page - 1) +
         "\">&larr; newer</a> ";
  }
  b += "page " + std::to_string(page + 1) + " of " + std::to_string(std::max<size_t>(pages, 1));
  if (page + 1 < pages) {
    b += " <a id=\"older\" href=\"/history?" + query + "&amp;page=" + std::to_string(page + 1) +
         "\">older &rarr;</a>";
  }
  return b + "</p>";
}

// Takes plain text and escapes it here, so a status message can be passed as it is. The event
// stream sends this too, in place of the Now page's tables.
std::string ErrorBody(const std::string& message) {
  return "<h1>Cannot show this</h1><p class=\"error\">" + Escape(message) + "</p>";
}

// The c classes answer to ColourClass. The pre-wrap rule keeps repeated spaces and line breaks in
// names and comments, which HTML would otherwise run together.
const char kStyleSheet[] = R"(body{font-family:system-ui,sans-serif;margin:0;color:#111;background:#fff}
header{display:flex;gap:1em;align-items:center;background:#0000aa;color:#fff;padding:.4em 1em}
header a{color:#fff;text-decoration:none;padding:.2em .5em}header a.active{background:#fff;color:#0000aa}
.brand{font-weight:bold}.logout{margin-left:auto}main,h1,h2,section,form,table,p{margin-left:1rem;margin-right:1rem}
table{border-collapse:collapse;margin-top:.5em;margin-bottom:1em}th,td{border:1px solid #bbb;padding:.15em .5em;text-align:left;vertical-align:top}
th{background:#eee}.num{text-align:right}.text,.name{white-space:pre-wrap}small{color:#555;font-weight:normal}
.c7{background:#e4e4e4}.c14{background:#ffffb0}.c12{background:#ffc8c8}.c13{background:#ffd0ff}.c4{background:#e8a0a0}.c2{background:#c8f0c8}
.error{color:#a00}.period{white-space:nowrap}.sum{color:#333;font-size:.9em}.total td{font-weight:bold}
.login{max-width:30em;margin:4em auto}
@media print{header,.noprint,form,.pages{display:none}body{font-size:10pt}th{background:none}td,th{border-color:#000}}
)";

// The element live exists on the Now page alone, so other pages open no stream. The event name
// must match the one EventData writes. The print button is wired here because the server's content
// policy blocks handlers written into the HTML.
const char kScript[] = R"(// The Now page follows the shop: the server sends the page's part anew
// whenever the data folder changes.
'use strict';
document.addEventListener('DOMContentLoaded', () => {
  const live = document.getElementById('live');
  if (live) {
    const events = new EventSource('/events');
    events.addEventListener('now', (e) => { live.innerHTML = e.data; live.dataset.updated = Date.now(); });
  }
  const print = document.getElementById('print');
  if (print) print.addEventListener('click', () => window.print());
});
)";

}  // namespace zv::office
