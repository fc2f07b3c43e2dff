#pragma once

namespace corvel { class EngineContext; }

namespace velmora {

// The application's start-up: settings, cache store, session, root view.
// Returns 0 when the application runs; non-zero stops the engine.
int main(corvel::EngineContext& context);

} // namespace velmora
