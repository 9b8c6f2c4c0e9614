; A DOS door for the tests that talks as many real doors do: it checks the
; carrier in the modem status register first (and quits if it is low),
; writes through the BIOS (INT 14h) and ends straight after its last byte,
; without waiting for the line to send it.
        org 100h

COM1    equ 3F8h
MSR     equ COM1 + 6
DCD     equ 80h
DSR     equ 20h
CTS     equ 10h

        mov dx, 0                       ; COM1: 9600 bit/s, 8N1
        mov ax, 00E3h
        int 14h

        mov dx, MSR
        in al, dx
        mov [status], al
        test al, DCD
        jnz carrier
        mov si, no_carrier
        call send_text
        jmp finish

carrier:
        mov si, line_is
        call send_text
        mov bl, DSR
        mov si, dsr_text
        call send_if
        mov bl, CTS
        mov si, cts_text
        call send_if
        mov si, tail
        call send_text
finish: mov ax, 4C00h                   ; no waiting for the line
        int 21h

; Sends the text at SI when the status has the bit in BL.
send_if:
        test [status], bl
        jz .done
        call send_text
.done:  ret

; Sends the text at SI up to its "$" through INT 14h.
send_text:
        lodsb
        cmp al, '$'
        je .done
        mov ah, 01h
        mov dx, 0
        int 14h
        jmp send_text
.done:  ret

status     db 0
no_carrier db 13, 10, "No carrier: goodbye.", 13, 10, "$"
line_is    db 13, 10, "Line: DCD$"
dsr_text   db " DSR$"
cts_text   db " CTS$"
tail       db 13, 10, "Last words: "
           times 6 db "0123456789abcdefghijklmnopqrstuvwxyz "
           db "end.", 13, 10, "$"
