/*
 * Enters the chat's component classes in the type registry under fixed string names, all within
 * one module scope.
 */
#include "screens/RegisterChatTypes.h"

#include "screens/ChatMsgDataSourceMgr.h"
#include "screens/ChatMsgListViewDemoScript.h"
#include "screens/ChatSentencesLocalization.h"
#include "screens/ChatTypingIndicator.h"
#include "screens/JVOChatView.h"
#include "screens/ListItem4.h"
#include "screens/ResManager.h"

// ChatMsg, PersonInfo and ChatSentence are records inside these components, never named by data on their own.
void RegisterChatTypes(engine::TypeRegistry& types) {
    // Has to be a named local: it lives until the function returns and so spans every registration
    // below, while an unnamed temporary would be gone before the first.
    const engine::TypeRegistry::ModuleScope module(types, "screens");
    types.RegisterComponent<ChatMsgDataSourceMgr>("ChatMsgDataSourceMgr");
    types.RegisterComponent<ChatMsgListViewDemoScript>("ChatMsgListViewDemoScript");
    types.RegisterComponent<ListItem4>("ListItem4");
    types.RegisterComponent<ResManager>("ResManager");
    types.RegisterComponent<JVOChatView>("JVOChatView");
    types.RegisterComponent<ChatTypingIndicator>("ChatTypingIndicator");
    types.RegisterComponent<ChatSentencesLocalization>("ChatSentencesLocalization");
}
