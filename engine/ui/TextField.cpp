/*
 * Holds the typed string and mirrors it into the label, placeholder and caret. Setting, typing and
 * deleting change text_ first and then call Refresh, which fits the text to the label, measures
 * what is shown and places the caret after it. Focus and the Enter key only ask the event system
 * for a change; the field's own state follows in OnFocusChanged. OnFrame drives the blink and
 * refits the text when the label's width changes.
 */
#include "engine/ui/TextField.h"

#include <algorithm>
#include <vector>

#include "engine/core/Limits.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Utf8.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectLayout.h"

namespace engine {

namespace {
constexpr double kBlinkPeriod = 1.0;
constexpr std::string_view kCut = "\u2026";
}  // namespace

// Clamped at every use, because maxLength is a public field that data or code may set to anything.
int TextField::MaxLength() const {
    return std::clamp(maxLength, 1, limits::kTextFieldChars);
}

void TextField::SetText(std::string_view utf8) {
    text_.clear();
    Utf8::AppendClean(text_, utf8, static_cast<std::size_t>(MaxLength()));
    Refresh();
}

void TextField::Focus() {
    if (EventSystem* events = EventSystem::Current())
        events->SetFocus(this);
}

void TextField::OnTextInput(std::string_view utf8) {
    Utf8::AppendClean(text_, utf8, static_cast<std::size_t>(MaxLength()));
    // Restarts the blink, so the caret is visible right after a keystroke.
    blink_ = 0;
    Refresh();
}

void TextField::OnEditKey(EditKey key) {
    switch (key) {
        case EditKey::Backspace:
            Utf8::DropLast(text_);
            blink_ = 0;
            Refresh();
            break;
        // Only the field that holds the focus gives it up, so an Enter sent here cannot end
        // another field's edit.
        case EditKey::Enter:
            // The field gives up the focus, which ends the edit.
            if (EventSystem* events = EventSystem::Current(); events && events->Focused() == this)
                events->SetFocus(nullptr);
            break;
    }
}

void TextField::OnFocusChanged(bool focused) {
    // A repeated notice is ignored, which keeps onEndEdit to one call per edit.
    if (focused_ == focused)
        return;
    // Set before onEndEdit runs, so its listeners already see the field as unfocused.
    focused_ = focused;
    blink_ = 0;
    Refresh();
    if (!focused)
        onEndEdit.Invoke();
}

// The copy matters: SetText clears text_ before it reads its argument, so a view of text_ itself
// would lose the text.
void TextField::OnEnable() {
    // Text set in data is held to the same rules as typed text.
    SetText(std::string(text_));
}

void TextField::OnDisable() {
    if (EventSystem* events = EventSystem::Current(); events && focused_)
        events->SetFocus(nullptr);
    // Set here too, so the field ends up unfocused even when there is no event system to tell it.
    focused_ = false;
    ShowCaret(false);
}

void TextField::OnFrame() {
    // A label laid out anew (another window shape) shows a different part of a long text.
    if (textLabel && textLabel->GetRect().width != laidOutWidth_)
        Refresh();
    if (!focused_)
        return;
    blink_ += Runtime::Current().GetTime().UnscaledDeltaTime();
    // Drops whole periods at once, so a long frame needs no loop: 2.3 becomes 0.3, which is in the
    // visible half.
    if (blink_ >= kBlinkPeriod)
        blink_ -= kBlinkPeriod * static_cast<int>(blink_ / kBlinkPeriod);
    ShowCaret(blink_ < kBlinkPeriod / 2);
}

void TextField::Refresh() {
    if (placeholder)
        placeholder->SetEnabled(text_.empty());
    float width = 0;
    if (textLabel) {
        // Remembered so that OnFrame refits only when the width differs; the initial -1 matches no
        // real width.
        laidOutWidth_ = textLabel->GetRect().width;
        textLabel->text = Fitting(laidOutWidth_);
        width = textLabel->text.empty()
                    ? 0
                    : textLabel->ResolvedFont().MeasureWidth(textLabel->text, textLabel->size);
    }
    PlaceCaret(width);
    ShowCaret(focused_ && blink_ < kBlinkPeriod / 2);
}

// Binary search for the earliest start whose tail fits. If "…llo" is the longest fit for "hello",
// low and high go from 1 and 5 to 1 and 3, then 1 and 2, then 2 and 2. Start 0 is left out because
// the whole text was already too wide.
std::string TextField::Fitting(float width) {
    Font& font = textLabel->ResolvedFont();
    const int size = textLabel->size;
    if (text_.empty() || font.MeasureWidth(text_, size) <= width)
        return text_;
    // Where each character starts: the shown tail starts at one of them, the later the narrower.
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < text_.size();) {
        starts.push_back(at);
        const std::size_t length = Utf8::CharLength(std::string_view(text_).substr(at));
        // A length of 0 still moves on by one byte, or the loop would never end.
        at += length == 0 ? 1 : length;
    }
    std::size_t low = 1, high = starts.size();
    while (low < high) {
        const std::size_t mid = (low + high) / 2;
        const std::string tail = std::string(kCut) + text_.substr(starts[mid]);
        if (font.MeasureWidth(tail, size) <= width)
            high = mid;
        else
            low = mid + 1;
    }
    // When low reaches the end, not even the last character fits and the ellipsis stands alone.
    return std::string(kCut) + (low < starts.size() ? text_.substr(starts[low]) : std::string());
}

void TextField::PlaceCaret(float textWidth) {
    if (!caret || !textLabel)
        return;
    auto* layout = caret->GetSceneObject().GetComponent<RectLayout>();
    if (!layout)
        return;
    const Rect label = textLabel->GetRect();
    float offset = 0;
    switch (textLabel->alignment) {
        case TextAlignment::UpperCenter:
        case TextAlignment::MiddleCenter:
        case TextAlignment::LowerCenter:
            // Right end of centred text: 40 wide in a label of 100 it spans 30 to 70, and (100 +
            // 40) / 2 is 70.
            offset = (label.width + textWidth) / 2;
            break;
        case TextAlignment::UpperRight:
        case TextAlignment::MiddleRight:
        case TextAlignment::LowerRight:
            offset = label.width;
            break;
        default:
            offset = textWidth;
    }
    // Anchored at the bottom-left of its parent, so its place is the label's corner plus the offset.
    const Rect parent = layout->GetParentRect();
    layout->anchorMin = layout->anchorMax = {0, 0};
    layout->pivot = {0.5f, 0.5f};
    // The min keeps the caret inside the label even when the ellipsis alone is wider than it.
    layout->anchoredPosition = {label.x - parent.x + std::min(offset, label.width),
                                label.y - parent.y + label.height / 2};
}

void TextField::ShowCaret(bool shown) {
    if (caret)
        caret->SetEnabled(shown);
}

void TextField::Reflect(FieldVisitor& v) {
    v.Field("textLabel", textLabel);
    v.Field("placeholder", placeholder);
    v.Field("caret", caret);
    v.Field("maxLength", maxLength);
    // Bound straight to text_, past the cleaning in SetText; OnEnable makes up for that.
    v.Field("text", text_);
    v.Field("onEndEdit", onEndEdit);
}

}  // namespace engine
