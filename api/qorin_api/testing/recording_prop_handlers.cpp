/*
 * Routes property sets and gets for chosen target types to one live recorder. The constructor
 * swaps in its handler row and keeps the tables it displaced, which the destructor puts back. The
 * handlers are static, so they find the object through the file-level pointer, log the call and
 * then answer from the scripted maps.
 */
#include "qorin_api/testing/recording_prop_handlers.h"

#include <stdexcept>

namespace qn_testing {

namespace {

RecordingPropHandlers* active = nullptr;

} // namespace

RecordingPropHandlers::RecordingPropHandlers(std::vector<int32_t> types) : types_(std::move(types))
{
    // Thrown before anything is installed, and no destructor runs for the refused object, so the
    // live one keeps its pointer and tables.
    if (active != nullptr)
        throw std::logic_error("one RecordingPropHandlers at a time");
    static const PropHandlerEntry rows[] = {
        {{4, kListExpanded, &GetBoardIndexList, kListPassed, nullptr, PropSetter4 {&set}},
         {4, kListExpanded, &GetBoardIndexList, kListPassed, nullptr, PropGetter4 {&get}},
         "",
         false,
         true},
    };
    active = this;
    for (const int32_t type : types_)
        previous_.push_back(setPropHandlerTable(type, rows));
}

RecordingPropHandlers::~RecordingPropHandlers()
{
    // Backwards, because a type listed twice saved this object's own rows the second time; the
    // table saved first must go back last.
    for (size_t i = types_.size(); i-- > 0;)
        setPropHandlerTable(types_[i], previous_[i]);
    active = nullptr;
}

int32_t RecordingPropHandlers::resultOf(const std::string& name) const
{
    const auto found = results_.find(name);
    return found == results_.end() ? 0 : found->second;
}

int32_t RecordingPropHandlers::set(const TargetPart& board, const TargetPart& item, const std::string& name,
                                   const std::string& value)
{
    active->calls_.push_back({true, board.nNo, item.nType, item.nNo, name, value});
    return active->resultOf(name);
}

int32_t RecordingPropHandlers::get(const TargetPart& board, const TargetPart& item, const std::string& name,
                                   std::string& out)
{
    active->calls_.push_back({false, board.nNo, item.nType, item.nNo, name, out});
    const auto itemAnswer = active->itemAnswers_.find({name, item.nNo});
    const auto answer = active->answers_.find(name);
    if (itemAnswer != active->itemAnswers_.end())
        out = itemAnswer->second;
    else
        out = answer == active->answers_.end() ? name : answer->second;
    // A scripted non-zero result still leaves the text in out.
    return active->resultOf(name);
}

} // namespace qn_testing
