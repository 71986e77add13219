// Short names for the actions of a dialog script.
#pragma once
#include "builder/dialogs.h"

namespace dlgs {
inline DlgAction Click(int32_t id) { return {DlgAction::Click, id, 0, {}}; }
inline DlgAction Text(int32_t id, const std::string& t) { return {DlgAction::SetText, id, 0, t}; }
inline DlgAction Sel(int32_t id, int32_t index) { return {DlgAction::Select, id, index, {}}; }
inline DlgAction SelText(int32_t id, const char* t) { return {DlgAction::SelectText, id, 0, t}; }
inline DlgAction Up(int32_t id, int32_t by = 1) { return {DlgAction::UpDown, id, by, {}}; }
inline DlgAction Close() { return {DlgAction::Close, 0, 0, {}}; }
inline DlgAction Esc() { return {DlgAction::Esc, 0, 0, {}}; }
inline DlgAction Shot(const std::string& path) { return {DlgAction::Shot, 0, 0, path}; }
// A frame in which nothing happens (no control has this id).
inline DlgAction Idle() { return {DlgAction::Select, 9999, 0, {}}; }
}  // namespace dlgs
