// The few libcurl names that engine/net's headers mention, for the browser build, where the browser's fetch
// makes the web requests (engine/backend/web/WebRequest.cpp) and there is no libcurl. Only types: nothing
// of libcurl's API is declared, so a call to it does not compile. Only the browser build puts this folder on
// the include path.
#pragma once

// The handle fields hold the browser's transfer (emscripten_fetch_t) instead.
typedef void CURL;
typedef void CURLM;
typedef int CURLcode;
#define CURL_ERROR_SIZE 256
