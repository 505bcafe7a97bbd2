/*
 * Overwrites each question and answer in place with its looked-up text, so the keys are gone
 * afterwards and a second run would look up translations.
 */
#include "screens/ChatSentencesLocalization.h"

#include "util/VyrLocalizationSystem.h"

void ChatSentencesLocalization::OnCreate() {
    if (!chat)
        return;
    for (ChatSentence& sentence : chat->chatSentences) {
        sentence.User = VyrLocalizationSystem::GetText(sentence.User);
        sentence.Bot = VyrLocalizationSystem::GetText(sentence.Bot);
    }
}
