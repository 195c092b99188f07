#include "link_prompt/model.h"

#include "clipboard_history/text.h"

namespace pellora::link_prompt {

namespace {

bool starts_with_www(std::string_view text) {
  if (text.size() < 4)
    return false;
  for (std::size_t i = 0; i < 3; ++i)
    if ((text[i] | 0x20) != 'w')
      return false;
  return text[3] == '.';
}

}  // namespace

void Model::close() {
  ++sequence;
  ++generation;
  phase = Phase::none;
  domain.clear();
  url.reset();
}

bool Model::receive(std::uint64_t ticket, std::string_view text, Edge edge, std::uint64_t now) {
  if (!enabled || ticket != sequence)
    return false;
  // An older offer goes even when this copy is no link.
  sequence = ticket + 1;
  ++generation;
  phase = Phase::none;
  domain.clear();
  url.reset();
  std::string_view trimmed = clipboard_history::text::trim(text);
  std::string candidate =
      starts_with_www(trimmed) ? "https://" + std::string(trimmed) : std::string(trimmed);
  auto link = platform::links::web_link(candidate);
  if (!link)
    return true;
  domain = link->host.value_or("");
  url = std::move(*link);
  phase = edge == Edge::top ? Phase::top_prompt : Phase::side_icon;
  expires_at = now + kOfferMs;
  return true;
}

std::optional<platform::links::Url> Model::click(std::uint64_t g, Click action, std::uint64_t now) {
  if (g != generation)
    return std::nullopt;
  if (phase != Phase::none && now >= expires_at) {
    close();
    return std::nullopt;
  }
  if (action == Click::card && phase == Phase::side_icon) {
    generation = g + 1;
    phase = Phase::side_card;
    expires_at = now + kOfferMs;
    ++sequence;
    return std::nullopt;
  }
  std::optional<platform::links::Url> opened;
  if (action == Click::open && (phase == Phase::top_prompt || phase == Phase::side_card))
    opened = url;
  close();
  return opened;
}

Status Model::status() const {
  return {enabled, configuration_error, generation, phase, domain};
}

}  // namespace pellora::link_prompt
