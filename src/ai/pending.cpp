// The computer opponent is not built yet; nothing calls into it.
