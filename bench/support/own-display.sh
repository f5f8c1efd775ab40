# Sourced by bench scripts: own_display WIDTHxHEIGHTxDEPTH starts Xvfb on the
# first free display number, exports DISPLAY and sets xvfb_pid.
own_display() {
  exec 3< <(Xvfb -displayfd 1 -screen 0 "$1" -nolisten tcp 2>/dev/null & echo "pid $!")
  read -r _ xvfb_pid <&3
  read -r display_number <&3 || true
  export DISPLAY=":$display_number"
}

# own_home DIR: a home, config and runtime folder of the bench's own below DIR.
own_home() {
  export HOME="$1/home" XDG_CONFIG_HOME="$1/home/.config" XDG_RUNTIME_DIR="$1/run"
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
}
