#pragma once

namespace zantor {

// Whether the session bus answers: it authenticates and says hello within openSessionBus()'s
// bounds. Asked once per run, for toolkits whose own connection would wait on a bus that accepts
// and never answers without a limit: they are not given it then.
bool sessionBusAnswers();

} // namespace zantor
