// The office view's pages: plain HTML drawn on the server from the same
// JSON the API answers with. Every text from the files goes through Escape,
// so a name holding markup shows as those characters.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace zv::office {

// & < > " ' as character references.
std::string Escape(std::string_view text);
// For a value in a link's query: everything but letters, digits and -._~
// as %XX.
std::string UrlEncode(std::string_view text);

// A whole page: head, the navigation with `active` marked, `body`.
std::string Page(const std::string& title, const std::string& active, const std::string& body);
std::string LoginPage(const std::string& message);

// The part of the Now page that the event stream replaces.
std::string NowBody(const nlohmann::json& now);
std::string HoursBody(const nlohmann::json& hours);
std::string WorkOrdersBody(const nlohmann::json& list);
std::string StoryBody(const nlohmann::json& story);
// `query`: the filter's fields as they were asked, for the form and the
// page links.
struct HistoryQuery {
  std::string employee, work_order, from, to;
};
std::string HistoryBody(const nlohmann::json& history, const HistoryQuery& query);
std::string ErrorBody(const std::string& message);

extern const char kStyleSheet[];
extern const char kScript[];

}  // namespace zv::office
