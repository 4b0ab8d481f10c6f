# Types TEXT and a Tab into an interactive zsh that loads completion from COMPLETION_DIR,
# with BIN_DIR first on PATH, in WORK_DIR, and waits until the line reads EXPECTED.
# Exits 0 once it does; run it under `timeout`, which ends it when it never does. (The
# quotes in RE''ADY keep the echo of the command from reading as its output.)
# Usage: zsh -f zsh_completes.zsh COMPLETION_DIR BIN_DIR WORK_DIR TEXT EXPECTED
zmodload zsh/zpty || exit 2
zpty shell zsh -f -i
zpty -w shell "PS1='> '; fpath=(${(q)1} \$fpath); PATH=${(q)2}:\$PATH; cd ${(q)3}; autoload -Uz compinit; compinit -u -D; print RE''ADY"
zpty -r -m shell line '*READY*' || exit 1
zpty -n -w shell "$4"$'\t'
zpty -r -m shell line "*${(b)5}*" || exit 1
zpty -d shell
