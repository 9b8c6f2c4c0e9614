"""The steps of a call that many tests share, typed by a scripted caller:
sign-on, registration, logon, the way through the welcome and the bulletin
department to the main menu, and the good-bye.

Every step waits for the prompt it answers, so a step that goes wrong fails
with the transcript of the call.
"""

MENU_PROMPT = " Menu:=[ +,A,B,C,D,E,F,G,I,L,M,N,O,P,Q,R,S,U,W,X,Y,? ]=> "
SYSOP_PROMPT = " S-Menu:=[ A,B,C,D,E,F,G,K,L,M,N,P,R,S,T,U,V,X,Z,$,? ]=> "
ANY_KEY = "Press any key to continue ....."
BULLETIN_PROMPT = "What is your request? --->"
NAME_PROMPT = "Your Full Name -> "
PASSWORD_PROMPT = "Your Password  -> "
RECHECK = "Recheck, Is your name spelled correctly ? "
REGISTER = "(Y)es, I wish to Register; (N)o log me off => "
PHONE_PROMPT = "Phone # you are CALLING From [XXX-XXX-XXXX]=> "
NEW_PASSWORD_PROMPT = "Create a Password [Not more than 10 Char.] => "
SUMMARY_OK = "Is the above information correct ? "
VERIFY_PROMPT = "Password Verification, Please Re-Enter => "
LOGOFF_QUESTION = "(Y)es, Let me Comment, (N)o-log me off, (A)bort Logoff => "


def sign_on(caller, ansi=False):
    """Answers the colour question; the name prompt follows."""
    caller.answer("Use ANSI Color ? ", "y" if ansi else "n", line=False)


def give_name(caller, name):
    caller.answer(NAME_PROMPT, name)


def start_registration(caller, name):
    """From the name prompt to the phone prompt of a name not on file."""
    give_name(caller, name)
    caller.expect("No Record on File\a")
    caller.answer(RECHECK, "y", line=False)
    caller.answer(REGISTER, "y", line=False)


def register(caller, name, password, phone="123-456-7890"):
    """From the name prompt through the registration and its password
    verification to the first key of the welcome."""
    start_registration(caller, name)
    caller.answer(PHONE_PROMPT, phone)
    caller.answer(NEW_PASSWORD_PROMPT, password)
    caller.answer(SUMMARY_OK, "y", line=False)
    caller.answer(ANY_KEY, "x", line=False)          # "Please REMEMBER it !"
    caller.answer(VERIFY_PROMPT, password)
    caller.answer(ANY_KEY, "x", line=False)          # after NEWUSER.TXT


def give_password(caller, password):
    caller.answer(PASSWORD_PROMPT, password)


def through_welcome(caller):
    """The three key prompts of the welcome; the bulletin department follows."""
    for _ in range(3):
        caller.answer(ANY_KEY, "x", line=False)


def through_statistics(caller):
    """The mail statistics that Enter in the bulletin department leads to at
    logon: the key after the counts, and "N" to the offer to read waiting
    mail; the main-menu prompt follows."""
    while True:
        seen = caller.expect_first(ANY_KEY, "Read Your Mail Now (Y/N) ? ")
        caller.key("x" if seen == ANY_KEY else "n")
        if seen == ANY_KEY:
            return


def leave_bulletins(caller):
    """From the bulletin department's prompt at logon to the first main-menu
    prompt: Enter goes on through the mail statistics."""
    caller.answer(BULLETIN_PROMPT, "")
    through_statistics(caller)
    caller.expect(MENU_PROMPT)


def to_main_menu(caller):
    """From the welcome to the first main-menu prompt."""
    through_welcome(caller)
    leave_bulletins(caller)


def log_on(caller, name, password, ansi=False):
    """From the colour question to the main-menu prompt of a known user."""
    sign_on(caller, ansi)
    give_name(caller, name)
    give_password(caller, password)
    to_main_menu(caller)


def dial_and_log_on(board, name, password="pw", mail=None):
    """Dials in and logs on through the statistics to the main menu; `mail`
    answers the offer to read the mail waiting (None: no mail is waiting,
    so no offer comes)."""
    caller = board.dial()
    sign_on(caller)
    give_name(caller, name)
    give_password(caller, password)
    through_welcome(caller)
    caller.answer(BULLETIN_PROMPT, "")
    caller.answer(ANY_KEY, "x", line=False)
    if mail is not None:
        caller.answer("Read Your Mail Now (Y/N) ? \a", mail, line=False)
    caller.expect(MENU_PROMPT)
    return caller


def menu_key(caller, key, prompt=MENU_PROMPT):
    """Presses a key at a menu prompt just received and returns what came
    up to the next prompt."""
    caller.key(key)
    return caller.expect(prompt)


def log_off(caller):
    """Good-bye from the main-menu prompt just received, without a comment;
    returns what the caller saw until the line closed."""
    caller.key("g")
    caller.answer(LOGOFF_QUESTION, "n", line=False)
    return caller.expect_closed()
