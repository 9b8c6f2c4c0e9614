; Run after a DOS door under DOSBox, before DOSBox ends: waits until COM1's
; transmitter is empty (at most a second), then two clock ticks, so that
; the null modem has handed the door's last bytes to its socket (it gathers
; them for 12 ms) before DOSBox ends.
        org 100h

LSR     equ 3F8h + 5

        xor ah, ah
        int 1Ah
        mov bx, dx
.empty: mov dx, LSR
        in al, dx
        test al, 40h
        jnz .sent
        call ticks
        cmp ax, 18
        jb .empty
.sent:  xor ah, ah
        int 1Ah
        mov bx, dx
.pause: call ticks
        cmp ax, 2
        jb .pause
        mov ax, 4C00h
        int 21h

; The clock ticks since BX.
ticks:  xor ah, ah
        int 1Ah
        mov ax, dx
        sub ax, bx
        ret
