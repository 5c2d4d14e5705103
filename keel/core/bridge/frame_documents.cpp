/*
 * Tracks which document each iframe shows, drawing document numbers from one rising counter so
 * that a spent number does not come back for a later document. Calls are resolved from frame to
 * document, replies from document to frame.
 */
#include "bridge/frame_documents.hpp"

#include <utility>

#include "bridge/caller_origin.hpp"

namespace keel::bridge {

uint64_t FrameDocuments::add_frame() {
  uint64_t frame = next_frame_++;
  shown_[frame] = {next_document_++, std::nullopt, std::nullopt};
  return frame;
}

void FrameDocuments::navigating(uint64_t frame, std::string origin) {
  auto found = shown_.find(frame);
  if (found != shown_.end()) found->second.loading = std::move(origin);
}

std::optional<uint64_t> FrameDocuments::committed(uint64_t frame) {
  auto found = shown_.find(frame);
  if (found == shown_.end()) return std::nullopt;
  auto origin = std::move(found->second.loading);
  // The loading origin is moved out first because the exchange overwrites the whole record; the
  // old record it returns still holds the departed number.
  return std::exchange(found->second, {next_document_++, std::move(origin), std::nullopt}).document;
}

std::optional<uint64_t> FrameDocuments::remove_frame(uint64_t frame) {
  auto gone = shown_.extract(frame);
  if (gone.empty()) return std::nullopt;
  return gone.mapped().document;
}

std::optional<uint64_t> FrameDocuments::caller_document(uint64_t frame,
                                                        std::string_view origin) const {
  auto found = shown_.find(frame);
  if (found == shown_.end()) return std::nullopt;
  const auto& shown = found->second;
  // With no origin known yet the call is accepted; a known opaque origin matches nothing, so it
  // yields none.
  if (shown.origin && !same_caller_origin(*shown.origin, origin)) return std::nullopt;
  return shown.document;
}

std::optional<uint64_t> FrameDocuments::frame_showing(uint64_t document) const {
  for (const auto& [frame, shown] : shown_) {
    if (shown.document == document) return frame;
  }
  return std::nullopt;
}

}  // namespace keel::bridge
